#include "Platform/UI/Model/UiTimer.hpp"

namespace zelvora::ui {

std::shared_ptr<UiTimer> UiTimer::scheduled(MainQueue& queue, ModalSessions& sessions, Options options,
                                            std::function<void(UiTimer&)> tick) {
  std::shared_ptr<UiTimer> timer(new UiTimer(queue, sessions, options, std::move(tick)));
  timer->nextDeadline_ = queue.now() + options.interval;
  timer->scheduleNext();
  return timer;
}

UiTimer::UiTimer(MainQueue& queue, ModalSessions& sessions, Options options, std::function<void(UiTimer&)> tick)
    : queue_(queue), sessions_(sessions), options_(options), tick_(std::move(tick)) {}

UiTimer::~UiTimer() = default;

void UiTimer::scheduleNext() {
  std::weak_ptr<UiTimer> weak = weak_from_this();
  const auto delay = nextDeadline_ > queue_.now() ? nextDeadline_ - queue_.now() : runtime::Duration::zero();
  pending_ = queue_.after(delay, [weak] {
    if (auto self = weak.lock()) self->due();
  });
}

void UiTimer::due() {
  if (!valid_) return;
  if (options_.repeats) {
    // Keep to the schedule: the next tick is one interval after this one was due.
    const auto interval = options_.interval > runtime::Duration::zero() ? options_.interval : runtime::Duration(1);
    while (nextDeadline_ <= queue_.now()) nextDeadline_ += interval;
    scheduleNext();
  }
  if (options_.mode == RunLoopMode::defaultMode && sessions_.depth() > 0) {
    if (heldForSession_) return;  // ticks missed in one session fire once
    heldForSession_ = true;
    std::weak_ptr<UiTimer> weak = weak_from_this();
    sessions_.afterSessions([weak] {
      auto self = weak.lock();
      if (!self) return;
      self->heldForSession_ = false;
      if (self->valid_) self->fire();
    });
    return;
  }
  fire();
}

void UiTimer::fire() {
  if (!valid_) return;
  if (!options_.repeats) {
    valid_ = false;
    pending_.cancel();
  }
  // Hold the tick and the timer: the tick may invalidate or drop the timer.
  auto keep = shared_from_this();
  auto tick = tick_;
  if (!options_.repeats) tick_ = nullptr;
  tick(*this);
}

void UiTimer::invalidate() {
  valid_ = false;
  pending_.cancel();
  tick_ = nullptr;
}

}  // namespace zelvora::ui
