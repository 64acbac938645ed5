#include "Platform/Runtime/DelayedWork.hpp"

#include <asio/post.hpp>
#include <mutex>
#include <optional>

namespace zelvora::runtime {

struct DelayedWork::State {
  explicit State(Executor workExecutor) : executor(std::move(workExecutor)) {}

  const Executor executor;
  std::mutex mutex;
  std::uint64_t generation = 0;
  std::optional<TimerId> timer;
  UniqueFunction<void()> work;
};

DelayedWork::DelayedWork(Env& env, Executor executor)
    : env_(env), state_(std::make_shared<State>(std::move(executor))) {}

DelayedWork::~DelayedWork() { cancel(); }

void DelayedWork::schedule(Duration delay, UniqueFunction<void()> work) {
  cancel();
  std::uint64_t generation = 0;
  {
    std::lock_guard lock(state_->mutex);
    generation = state_->generation;
    state_->work = std::move(work);
  }
  std::weak_ptr<State> weak = state_;
  auto onDeadline = [weak, generation] {
    auto state = weak.lock();
    if (!state) return;
    asio::post(state->executor, [weak, generation] {
      auto live = weak.lock();
      if (!live) return;
      UniqueFunction<void()> due;
      {
        std::lock_guard lock(live->mutex);
        if (live->generation != generation || !live->work) return;
        due = std::move(live->work);
        live->timer.reset();
      }
      due();
    });
  };
  const auto timer = env_.startTimer(env_.now() + delay, std::move(onDeadline));
  std::lock_guard lock(state_->mutex);
  state_->timer = timer;
}

void DelayedWork::cancel() {
  std::optional<TimerId> timer;
  UniqueFunction<void()> dropped;
  {
    std::lock_guard lock(state_->mutex);
    ++state_->generation;
    timer = std::exchange(state_->timer, std::nullopt);
    dropped = std::move(state_->work);
  }
  if (timer) env_.cancelTimer(*timer);
}

bool DelayedWork::isPending() const {
  std::lock_guard lock(state_->mutex);
  return static_cast<bool>(state_->work);
}

}  // namespace zelvora::runtime
