// The simulated desktop's state of hot keys, event taps and the system's own interface (the Dock,
// the system-wide hit test, terminations told on the posting thread). Internal to the simulated
// desktop and its testing side; always used under Sim's lock.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Desktop/EventTaps.hpp"
#include "Platform/Desktop/HotKeys.hpp"
#include "Platform/Desktop/Workspace.hpp"
#include "Platform/Desktop/sim/SimInput.hpp"

namespace zelvora::desktop::detail {

struct SimState;
struct SimWindow;

// The frontmost on-screen window under a point in global top-left coordinates: higher layers
// first, then the order of raising; nothing over the bare desktop.
const SimWindow* frontWindowAt(const SimState& state, Point point);

struct SimPressHandler {
  PressHandlerRef ref = 0;
  runtime::Executor executor;
  HotKeyPressCallback callback;
};

struct SimHotKeyState {
  std::uint32_t nextID = 1;
  PressHandlerRef nextHandlerRef = 1;
  HotKeyRef nextHotKeyRef = 1;
  std::vector<SimPressHandler> handlers;  // in the order installed; presses go newest first
  std::map<HotKeyRef, SimHotKeyInfo> registrations;

  // Fault injection and what the testing side reads back.
  std::map<std::pair<std::uint32_t, std::uint32_t>, HotKeyStatus> refusals;  // by key code, modifiers
  std::size_t handlersInstalled = 0;
  std::size_t unregistrations = 0;
};

struct SimTap {
  TapID id = 0;
  std::uint64_t eventMask = 0;
  TapCallback callback;
  std::optional<runtime::Executor> executor;  // absent until attached
  bool isEnabled = true;
};

struct SimEventTapState {
  bool refused = false;
  TapID nextTap = 1;
  std::vector<SimTap> taps;  // the order events pass them; invalidated taps are gone
  std::vector<SimTapRequest> requests;
  std::size_t invalidations = 0;
  std::vector<SimInputOutcome> outcomes;
};

struct SimPostingThreadSubscriber {
  std::function<void(RunningApplication)> handler;
  std::shared_ptr<std::atomic<bool>> active;
};

struct SimSystemUIState {
  std::uint64_t nextSubscriber = 1;
  std::map<std::uint64_t, SimPostingThreadSubscriber> terminationSubscribers;
  std::map<std::string, std::size_t, std::less<>> bundleLookups;
};

}  // namespace zelvora::desktop::detail
