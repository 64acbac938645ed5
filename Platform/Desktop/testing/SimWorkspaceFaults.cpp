#include "Platform/Desktop/testing/SimWorkspaceFaults.hpp"

#include "Platform/Desktop/sim/SimModel.hpp"

namespace zelvora::desktop {

template <class Work>
auto SimWorkspaceFaults::withState(Work work) const {
  std::unique_lock<std::mutex> lock(sim_.mutex_);
  return work(sim_.state_->workspaceEvents);
}

namespace {
template <class Map, class Key, class Value>
void setOrClear(Map& map, const Key& key, const std::optional<Value>& value) {
  if (value) {
    map[key] = *value;
  } else {
    map.erase(key);
  }
}
}  // namespace

void SimWorkspaceFaults::failObserverCreation(std::int32_t pid, std::optional<AXError> error) {
  withState([&](detail::SimWorkspaceEventsState& state) { setOrClear(state.failingObserverCreation, pid, error); });
}

void SimWorkspaceFaults::answerNotifications(std::int32_t pid, std::optional<AXError> answer) {
  withState([&](detail::SimWorkspaceEventsState& state) { setOrClear(state.forcedNotificationAnswers, pid, answer); });
}

std::size_t SimWorkspaceFaults::observersCreated() const {
  return withState([](detail::SimWorkspaceEventsState& state) { return state.observersCreated; });
}

std::vector<SimObserverInfo> SimWorkspaceFaults::liveObservers() const {
  return withState([](detail::SimWorkspaceEventsState& state) {
    std::vector<SimObserverInfo> observers;
    for (const auto& [ref, observer] : state.axObservers) {
      observers.push_back({observer.pid, observer.notifications, observer.executor.has_value()});
    }
    return observers;
  });
}

void SimWorkspaceFaults::refuseMonitors(bool refuse) {
  withState([&](detail::SimWorkspaceEventsState& state) { state.refuseMonitors = refuse; });
}

std::vector<std::uint64_t> SimWorkspaceFaults::monitorRequests() const {
  return withState([](detail::SimWorkspaceEventsState& state) { return state.monitorRequests; });
}

std::vector<std::uint64_t> SimWorkspaceFaults::liveMonitors() const {
  return withState([](detail::SimWorkspaceEventsState& state) {
    std::vector<std::uint64_t> masks;
    for (const auto& [ref, monitor] : state.monitors) masks.push_back(monitor.eventMask);
    return masks;
  });
}

void SimWorkspaceFaults::setPointerUnreadable(bool unreadable) {
  withState([&](detail::SimWorkspaceEventsState& state) { state.pointerUnreadable = unreadable; });
}

std::vector<Point> SimWorkspaceFaults::warps() const {
  return withState([](detail::SimWorkspaceEventsState& state) { return state.warps; });
}

std::vector<bool> SimWorkspaceFaults::associations() const {
  return withState([](detail::SimWorkspaceEventsState& state) { return state.associations; });
}

void SimWorkspaceFaults::setSuitesUnavailable(bool unavailable) {
  withState([&](detail::SimWorkspaceEventsState& state) { state.suitesUnavailable = unavailable; });
}

}  // namespace zelvora::desktop
