#include "Platform/Desktop/testing/SimInputFaults.hpp"

#include "Platform/Desktop/sim/SimModel.hpp"

namespace zelvora::desktop {

template <class Work>
auto SimInputFaults::withState(Work work) const {
  std::unique_lock<std::mutex> lock(sim_.mutex_);
  return work(*sim_.state_);
}

void SimInputFaults::holdHotKeyElsewhere(std::int32_t pid, std::uint32_t keyCode, std::uint32_t modifiers) {
  withState([&](detail::SimState& state) {
    auto& hotKeys = state.hotKeys;
    hotKeys.registrations[hotKeys.nextHotKeyRef++] = SimHotKeyInfo{pid, keyCode, modifiers, HotKeyIdentifier{}};
  });
}

void SimInputFaults::refuseHotKey(std::uint32_t keyCode, std::uint32_t modifiers, HotKeyStatus status) {
  withState([&](detail::SimState& state) { state.hotKeys.refusals[{keyCode, modifiers}] = status; });
}

std::size_t SimInputFaults::pressHandlerCount() const {
  return withState([](const detail::SimState& state) { return state.hotKeys.handlers.size(); });
}

std::size_t SimInputFaults::pressHandlersInstalled() const {
  return withState([](const detail::SimState& state) { return state.hotKeys.handlersInstalled; });
}

std::vector<SimHotKeyInfo> SimInputFaults::ownHotKeys() const {
  return withState([](const detail::SimState& state) {
    std::vector<SimHotKeyInfo> own;
    for (const auto& [ref, info] : state.hotKeys.registrations) {
      if (info.owner == state.ownPID) own.push_back(info);
    }
    return own;
  });
}

std::size_t SimInputFaults::hotKeyUnregistrations() const {
  return withState([](const detail::SimState& state) { return state.hotKeys.unregistrations; });
}

void SimInputFaults::refuseEventTaps(bool refuse) {
  withState([&](detail::SimState& state) { state.eventTaps.refused = refuse; });
}

std::vector<SimTapRequest> SimInputFaults::tapRequests() const {
  return withState([](const detail::SimState& state) { return state.eventTaps.requests; });
}

std::vector<SimTapInfo> SimInputFaults::liveTaps() const {
  return withState([](const detail::SimState& state) {
    std::vector<SimTapInfo> live;
    for (const auto& tap : state.eventTaps.taps) {
      live.push_back({tap.id, tap.eventMask, tap.isEnabled, tap.executor.has_value()});
    }
    return live;
  });
}

std::size_t SimInputFaults::tapInvalidations() const {
  return withState([](const detail::SimState& state) { return state.eventTaps.invalidations; });
}

std::size_t SimInputFaults::bundleLookups(std::string_view bundleID) const {
  return withState([&](const detail::SimState& state) -> std::size_t {
    const auto& lookups = state.systemUI.bundleLookups;
    auto found = lookups.find(bundleID);
    return found == lookups.end() ? 0 : found->second;
  });
}

}  // namespace zelvora::desktop
