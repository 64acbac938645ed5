#include "Platform/UI/Model/Compositor.hpp"

#include <algorithm>

namespace zelvora::ui {

namespace detail {

void TransactionState::animationStopped(MainQueue& queue) {
  if (pendingAnimations > 0) --pendingAnimations;
  completeIfDone(queue);
}

void TransactionState::completeIfDone(MainQueue& queue) {
  if (!committed || completed || pendingAnimations > 0) return;
  completed = true;
  if (auto done = std::exchange(completion, nullptr)) queue.post(std::move(done));
}

}  // namespace detail

Transaction::Transaction(Compositor& compositor)
    : compositor_(compositor), state_(std::make_shared<detail::TransactionState>()) {
  compositor_.open_.push_back(state_);
}

Transaction::~Transaction() { commit(); }

void Transaction::setDisableActions(bool disable) { state_->disableActions = disable; }
void Transaction::setAnimationDuration(double seconds) { state_->animationDuration = seconds; }
void Transaction::setCompletion(std::function<void()> completion) { state_->completion = std::move(completion); }

void Transaction::commit() {
  if (state_->committed) return;
  state_->committed = true;
  std::erase(compositor_.open_, state_);
  state_->completeIfDone(compositor_.queue());
}

}  // namespace zelvora::ui
