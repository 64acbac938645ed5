// The simulated desktop's event taps, and the way of an input event from the user through the taps
// to an application.
#include <algorithm>
#include <asio/post.hpp>

#include "Platform/Desktop/sim/Sim.hpp"
#include "Platform/Desktop/sim/SimModel.hpp"

namespace zelvora::desktop {

namespace {

detail::SimTap* findTap(detail::SimEventTapState& taps, TapID id) {
  auto found = std::find_if(taps.taps.begin(), taps.taps.end(), [&](const auto& tap) { return tap.id == id; });
  return found == taps.taps.end() ? nullptr : &*found;
}

bool wants(const detail::SimTap& tap, std::uint32_t type) {
  return tap.isEnabled && tap.executor && (tap.eventMask & eventMaskBit(type)) != 0;
}

bool isKeyboardEvent(std::uint32_t type) {
  return type == InputEventType::keyDown || type == InputEventType::keyUp;
}

std::optional<std::int32_t> ownerAt(const detail::SimState& state, Point point) {
  const detail::SimWindow* front = detail::frontWindowAt(state, point);
  if (front == nullptr) return std::nullopt;
  return front->owner;
}

}  // namespace

std::optional<TapID> Sim::createTap(TapLocation location, TapPlacement placement, TapOptions options,
                                    std::uint64_t eventMask, TapCallback callback) {
  Lock lock(mutex_);
  auto& taps = state_->eventTaps;
  SimTapRequest request{.tap = std::nullopt, .location = location, .placement = placement, .options = options,
                        .eventMask = eventMask};
  if (taps.refused) {
    taps.requests.push_back(request);
    return std::nullopt;
  }
  detail::SimTap tap{.id = taps.nextTap++, .eventMask = eventMask, .callback = std::move(callback),
                     .executor = std::nullopt, .isEnabled = true};
  request.tap = tap.id;
  taps.requests.push_back(request);
  const TapID id = tap.id;
  if (placement == TapPlacement::headInsert) {
    taps.taps.insert(taps.taps.begin(), std::move(tap));
  } else {
    taps.taps.push_back(std::move(tap));
  }
  return id;
}

void Sim::attachTap(TapID id, runtime::Executor executor) {
  Lock lock(mutex_);
  if (auto* tap = findTap(state_->eventTaps, id)) tap->executor = std::move(executor);
}

void Sim::detachTap(TapID id) {
  Lock lock(mutex_);
  if (auto* tap = findTap(state_->eventTaps, id)) tap->executor.reset();
}

void Sim::enableTap(TapID id, bool enable) {
  Lock lock(mutex_);
  if (auto* tap = findTap(state_->eventTaps, id)) tap->isEnabled = enable;
}

void Sim::invalidateTap(TapID id) {
  Lock lock(mutex_);
  auto& taps = state_->eventTaps;
  if (std::erase_if(taps.taps, [&](const auto& tap) { return tap.id == id; }) > 0) ++taps.invalidations;
}

void Sim::postInputEvent(InputEvent event) {
  std::vector<TapID> route;
  {
    Lock lock(mutex_);
    for (const auto& tap : state_->eventTaps.taps) route.push_back(tap.id);
  }
  passTaps(std::move(event), std::move(route), 0);
}

void Sim::passTaps(InputEvent event, std::vector<TapID> route, std::size_t next) {
  std::optional<runtime::Executor> executor;
  std::vector<std::function<void()>> monitorPosts;
  {
    Lock lock(mutex_);
    auto& taps = state_->eventTaps;
    for (; next < route.size() && !executor; ++next) {
      if (const auto* tap = findTap(taps, route[next]); tap && wants(*tap, event.type)) executor = tap->executor;
    }
    if (!executor) {
      const auto pid = isKeyboardEvent(event.type) ? state_->frontmost : ownerAt(*state_, event.location);
      monitorPosts = globalMonitorPostsLocked(event, pid);
      taps.outcomes.push_back({std::move(event), SimInputFate::delivered, pid});
    }
  }
  if (!executor) {
    for (const auto& post : monitorPosts) post();
    return;
  }
  auto step = [this, event = std::move(event), route = std::move(route), index = next - 1]() mutable {
    runTap(std::move(event), std::move(route), index);
  };
  asio::post(*executor, std::move(step));
}

void Sim::runTap(InputEvent event, std::vector<TapID> route, std::size_t index) {
  TapCallback callback;
  {
    Lock lock(mutex_);
    // The tap may have been disabled or ended while the event was on its way to it.
    if (const auto* tap = findTap(state_->eventTaps, route[index]); tap && wants(*tap, event.type)) {
      callback = tap->callback;
    }
  }
  if (!callback) {
    passTaps(std::move(event), std::move(route), index + 1);
    return;
  }
  std::optional<InputEvent> passed = callback(event.type, event);
  if (!passed) {
    Lock lock(mutex_);
    state_->eventTaps.outcomes.push_back({std::move(event), SimInputFate::dropped, std::nullopt});
    return;
  }
  passTaps(std::move(*passed), std::move(route), index + 1);
}

void Sim::disableTap(TapID id, std::uint32_t notification) {
  std::optional<runtime::Executor> executor;
  TapCallback callback;
  {
    Lock lock(mutex_);
    auto* tap = findTap(state_->eventTaps, id);
    if (tap == nullptr) return;
    tap->isEnabled = false;
    executor = tap->executor;
    callback = tap->callback;
  }
  if (!executor) return;
  auto tell = [this, id, notification, callback = std::move(callback)] {
    {
      Lock lock(mutex_);
      if (findTap(state_->eventTaps, id) == nullptr) return;
    }
    InputEvent note;
    note.type = notification;
    // The system ignores what the callback answers to a notification; the answer is kept for the
    // test to see, as the fate of an event that reaches no application.
    const bool passed = callback(notification, note).has_value();
    Lock lock(mutex_);
    state_->eventTaps.outcomes.push_back(
        {std::move(note), passed ? SimInputFate::delivered : SimInputFate::dropped, std::nullopt});
  };
  asio::post(*executor, std::move(tell));
}

std::vector<SimInputOutcome> Sim::inputOutcomes() const {
  Lock lock(mutex_);
  return state_->eventTaps.outcomes;
}

}  // namespace zelvora::desktop
