// The state behind the simulated desktop: applications with their element trees, windows in their
// front-to-back order, displays, the pointer, subscribers, and what fault injection has switched on.
// Internal to the simulated desktop and its testing side; always used under Sim's lock.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Platform/Desktop/Accessibility.hpp"
#include "Platform/Desktop/sim/SimVirtualDisplayModel.hpp"
#include "Platform/Desktop/Displays.hpp"
#include "Platform/Desktop/WindowServer.hpp"
#include "Platform/Desktop/sim/SimElementPickingModel.hpp"
#include "Platform/Desktop/sim/SimInputModel.hpp"
#include "Platform/Desktop/sim/SimServicesModel.hpp"
#include "Platform/Desktop/sim/SimWorkspaceModel.hpp"
#include "Platform/Desktop/Workspace.hpp"
#include "Platform/Geometry/PixelImage.hpp"
#include "Platform/Runtime/Clocks.hpp"

namespace zelvora::desktop::detail {

// How an application answers Accessibility requests.
struct SimResponse {
  enum class Kind { prompt, slow, hung };
  Kind kind = Kind::prompt;
  runtime::Duration delay{};  // for slow
};

// The fields of a window-list entry that fault injection can leave out.
enum class SimEntryField { ownerPID, layer, alpha, number, bounds, name, ownerName, isOnscreen };

struct SimElement {
  std::uint64_t parent = 0;  // 0: the application element
  std::optional<WindowNumber> window;  // set for window elements
  std::map<std::string, AXValue, std::less<>> attributes;
  std::vector<std::uint64_t> children;
  std::map<std::string, AXError, std::less<>> failingAttributes;
  std::optional<AXError> failingBatches;
  // Replaces the window-number lookup's answer for this element.
  std::optional<std::pair<AXError, std::uint32_t>> windowNumberAnswer;
  std::size_t singleReads = 0;
  std::size_t batchedReads = 0;
  std::map<std::string, std::size_t, std::less<>> writes;
  std::vector<std::string> actions;
};

struct SimApp {
  RunningApplication info;
  SimResponse response;
  std::map<std::uint64_t, SimElement> elements;  // node 0 is the application element
};

struct SimWindow {
  WindowNumber number = 0;
  std::int32_t owner = 0;
  std::int64_t layer = 0;
  double alpha = 1;
  Rect bounds;
  std::optional<std::string> title;
  bool isMinimized = false;
  bool isOrderedOut = false;
  bool isDesktopElement = false;
  PixelImage pixels;
  std::optional<std::uint64_t> element;  // absent: not in the application's element tree
  std::set<SimEntryField> omittedFields;
  // Odd values the window list gives instead of the usual ones.
  std::optional<std::int64_t> listedNumber;
  std::optional<std::int64_t> onscreenNumber;
  // Where a requested move or resize actually lands, relative to the request.
  Point moveOffset;
  Size resizeOffset;
  bool ignoresMoves = false;
  bool ignoresResizes = false;
};

struct SimDisplay {
  DisplayID id = 0;
  Rect bounds;
  double scale = 2;
  std::uint32_t vendor = 0;
  std::uint32_t model = 0;
  double menuBarHeight = 25;
  double dockHeight = 0;
  // Set for displays made through VirtualDisplays.
  std::optional<SimVirtualDisplay> virtualDisplay = std::nullopt;
};

template <class Value>
struct SimSubscriber {
  runtime::Executor executor;
  std::function<void(Value)> handler;
  std::shared_ptr<std::atomic<bool>> active;
};

struct SimPendingOpen {
  runtime::Executor executor;
  std::function<void(std::optional<OpenError>)> completion;
  std::optional<OpenError> outcome;
};

struct SimState {
  std::int32_t ownPID = 0;
  std::map<std::int32_t, SimApp> apps;
  std::vector<SimWindow> windows;  // front to back within a layer; listing orders by layer
  std::vector<SimDisplay> displays;
  SimVirtualDisplays virtualDisplays;
  DisplayID mainDisplay = 0;
  Point pointer;  // top-left coordinates
  std::optional<std::int32_t> frontmost;
  WindowNumber nextWindowNumber = 100;
  DisplayID nextDisplayID = 1;
  std::uint64_t nextNode = 1;

  // Fault injection and what the testing side reads back.
  bool trusted = true;
  bool windowNumberLookup = true;
  bool windowListFails = false;
  bool activeDisplaysFail = false;
  bool screensAvailable = true;
  bool holdOpens = false;
  runtime::Duration messagingTimeout = std::chrono::seconds(6);
  runtime::Duration readCost{};  // what every attribute read takes, on top of a slow application's delay
  runtime::Duration timeSpentAnswering{};
  // Given the time each answer takes, so that a test clock moves with it; unset, time is only counted.
  std::function<void(runtime::Duration)> spendTime;
  std::vector<SimPendingOpen> pendingOpens;
  std::vector<std::pair<std::string, OpenConfiguration>> opens;
  std::vector<std::int32_t> activationYields;
  // Installed applications by identifier, running or not; automation allowed per identifier and
  // every permission check asked (identifier, whether the user may be asked).
  std::map<std::string, std::string> installedApplications;
  std::set<std::string> automationAllowed;
  std::vector<std::pair<std::string, bool>> automationChecks;

  std::uint64_t nextSubscriber = 1;
  std::map<std::uint64_t, SimSubscriber<RunningApplication>> activationSubscribers;
  std::map<std::uint64_t, SimSubscriber<RunningApplication>> terminationSubscribers;
  // Called on the thread that launches an application.
  std::map<std::uint64_t, std::pair<std::function<void(RunningApplication)>, std::shared_ptr<std::atomic<bool>>>>
      launchSubscribers;

  // Hot keys, event taps and the system's own interface (SimHotKeys.cpp, SimEventTaps.cpp,
  // SimSystemUI.cpp).
  SimHotKeyState hotKeys;
  SimEventTapState eventTaps;
  SimSystemUIState systemUI;
  // Permissions, private libraries and the raising requests (SimServices.cpp).
  SimServicesState services;
  // Hides, Accessibility observers, event monitors, warps and preference domains (SimWorkspaceEvents.cpp).
  SimWorkspaceEventsState workspaceEvents;
  // Element picking: read hooks, prepared hit tests, recorded writes (SimElementPicking.cpp).
  SimElementPickingState elementPicking;

  SimWindow* window(WindowNumber number);
  const SimWindow* window(WindowNumber number) const;
  SimApp* app(std::int32_t pid);
  bool isOnScreen(const SimWindow& window) const;
  // Moves and sizes a window; the elements inside it move along, as they do on a real desktop.
  void setWindowBounds(SimWindow& window, const Rect& bounds);
  // Removes an element and everything under it from its application's tree.
  void removeElementTree(SimApp& app, std::uint64_t node);
  // Counts time an answer took and passes it to spendTime.
  void charge(runtime::Duration duration);
};

}  // namespace zelvora::desktop::detail
