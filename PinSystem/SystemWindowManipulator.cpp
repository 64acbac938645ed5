#include "PinSystem/SystemWindowManipulator.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

#include "Platform/Runtime/CallOn.hpp"
#include "Platform/Runtime/Continuation.hpp"
#include "Platform/Runtime/Sleep.hpp"

namespace zelvora {

namespace {

using namespace std::chrono_literals;
using desktop::WindowListOption::includingWindow;

// A move or resize that ends within this many points of its target counts as done.
constexpr double kLandingTolerance = 2;
constexpr int kLandingChecks = 8;
constexpr runtime::Duration kLandingWait = 30ms;

// Within the tolerance of the target: its top-left corner for a move, its width and height (in
// `target`'s x and y) for a resize.
bool hasLanded(const std::optional<Rect>& frame, bool isMove, Point target) {
  if (!frame) return false;
  if (isMove) {
    return std::abs(frame->minX() - target.x) <= kLandingTolerance && std::abs(frame->minY() - target.y) <= kLandingTolerance;
  }
  return std::abs(frame->width() - target.x) <= kLandingTolerance && std::abs(frame->height() - target.y) <= kLandingTolerance;
}

}  // namespace

struct SystemWindowManipulator::Core {
  mutable std::mutex mutex;
  std::vector<std::int32_t> recentApps;  // newest first
  std::map<std::uint32_t, WindowElements::Element> cachedAXWindows;
  std::int32_t ownPID = 0;
  desktop::Workspace* workspace = nullptr;

  bool isTerminated(std::int32_t pid) const {
    const auto app = workspace->runningApplication(pid);
    return !app || app->isTerminated;
  }

  void recordActivation(std::int32_t pid) {
    if (pid == ownPID) return;
    std::lock_guard lock(mutex);
    std::erase_if(recentApps, [&](std::int32_t recent) { return recent == pid || isTerminated(recent); });
    recentApps.insert(recentApps.begin(), pid);
    if (recentApps.size() > recentAppsLimit) recentApps.resize(recentAppsLimit);
  }
};

SystemWindowManipulator::SystemWindowManipulator(runtime::Env& env, Desktop desktop, const foundation::SystemLog& log,
                                                 WindowElements::WindowNumberReader windowNumber,
                                                 IsVirtualDisplay isVirtualDisplay)
    : env_(env),
      desktop_(desktop),
      log_(log.logger("hiding")),
      windowNumber_(std::move(windowNumber)),
      isVirtualDisplay_(std::move(isVirtualDisplay)),
      core_(std::make_shared<Core>()) {
  core_->ownPID = desktop_.workspace.currentProcessID();
  core_->workspace = &desktop_.workspace;
  if (const auto front = desktop_.workspace.frontmostApplication(); front && front->pid != core_->ownPID) {
    core_->recentApps.push_back(front->pid);
  }
  std::weak_ptr<Core> weakCore = core_;
  auto record = [weakCore](desktop::RunningApplication app) {
    if (auto core = weakCore.lock()) core->recordActivation(app.pid);
  };
  // One serial executor, so the activations are recorded in the order the workspace posted them.
  activations_ = desktop_.workspace.observeActivations(env.makeSerial("zelvora.system.activations"), std::move(record));
}

SystemWindowManipulator::~SystemWindowManipulator() = default;

std::vector<std::int32_t> SystemWindowManipulator::recentApps() const {
  std::lock_guard lock(core_->mutex);
  return core_->recentApps;
}

std::vector<std::int32_t> SystemWindowManipulator::liveRecentApps() const {
  std::lock_guard lock(core_->mutex);
  std::vector<std::int32_t> live;
  for (const auto pid : core_->recentApps) {
    if (!core_->isTerminated(pid)) live.push_back(pid);
  }
  return live;
}

std::int32_t SystemWindowManipulator::ownPID() const { return core_->ownPID; }

bool SystemWindowManipulator::hasAccessibilityPermission() const { return desktop_.accessibility.isProcessTrusted(); }

// --- Elements ---

std::optional<WindowElements::Element> SystemWindowManipulator::resolveCachedAXWindow(const AppWindow& window) {
  auto& ax = desktop_.accessibility;
  std::optional<WindowElements::Element> cached;
  {
    std::lock_guard lock(core_->mutex);
    if (auto found = core_->cachedAXWindows.find(window.id); found != core_->cachedAXWindows.end()) cached = found->second;
  }
  if (cached) {
    const auto pid = ax.processID(*cached);
    const bool fresh = pid && *pid == window.pid && windowNumber_(*cached) == window.id;
    if (fresh) {
      const auto app = desktop_.workspace.runningApplication(window.pid);
      if ((app && app->isHidden) || WindowElements::isMinimized(ax, *cached) || WindowElements::frame(ax, *cached)) {
        return cached;
      }
    }
    std::lock_guard lock(core_->mutex);
    core_->cachedAXWindows.erase(window.id);
  }
  const auto element = WindowElements::resolveAXWindow(ax, desktop_.directory, window, windowNumber_);
  if (!element) return std::nullopt;
  if (windowNumber_(*element) == window.id) {
    std::lock_guard lock(core_->mutex);
    core_->cachedAXWindows[window.id] = *element;
  }
  return element;
}

std::optional<Rect> SystemWindowManipulator::listedFrame(std::uint32_t windowID) const {
  const auto listed = desktop_.directory.list(includingWindow, windowID);
  if (listed.empty()) return std::nullopt;
  return listed.front().frame;
}

std::optional<Rect> SystemWindowManipulator::orderedOutFrame(std::uint32_t windowID) const {
  const auto described = desktop_.directory.describe(windowID);
  if (!described || described->isOnScreen) return std::nullopt;
  const auto listed = desktop_.directory.list(includingWindow, windowID);
  const bool stillListed = std::any_of(listed.begin(), listed.end(), [&](const AppWindow& w) { return w.id == windowID; });
  if (stillListed) return std::nullopt;
  return described->frame;
}

// --- State ---

std::optional<WindowSystemState> SystemWindowManipulator::readState(const AppWindow& window) {
  const auto app = desktop_.workspace.runningApplication(window.pid);
  if (!app || app->isTerminated) {
    std::lock_guard lock(core_->mutex);
    core_->cachedAXWindows.erase(window.id);
    return std::nullopt;
  }
  const bool appHidden = app->isHidden;
  const auto element = resolveCachedAXWindow(window);
  if (!element) {
    if (appHidden) return WindowSystemState{window.frame, true, false, false};
    if (const auto described = orderedOutFrame(window.id)) return WindowSystemState{*described, false, false, true};
    return std::nullopt;
  }

  auto& ax = desktop_.accessibility;
  const bool minimized = WindowElements::isMinimized(ax, *element);
  if (!minimized && !appHidden) {
    if (const auto described = orderedOutFrame(window.id)) return WindowSystemState{*described, false, false, true};
  }
  auto frame = WindowElements::frame(ax, *element);
  if (!frame) frame = listedFrame(window.id);
  if (!frame && (minimized || appHidden)) frame = window.frame;
  if (!frame) return std::nullopt;
  return WindowSystemState{*frame, appHidden, minimized, false};
}

runtime::Async<std::optional<WindowSystemState>> SystemWindowManipulator::state(AppWindow window) {
  auto work = [this, window] { return readState(window); };
  co_return co_await runtime::callOn(env_.concurrent(), std::move(work));
}

// --- Moving and resizing ---

runtime::Async<std::optional<Rect>> SystemWindowManipulator::move(AppWindow window, Point to) {
  co_return co_await adjust(std::move(window), Adjustment::move, to);
}

runtime::Async<std::optional<Rect>> SystemWindowManipulator::resize(AppWindow window, Size to) {
  const Point target{to.width, to.height};
  co_return co_await adjust(std::move(window), Adjustment::resize, target);
}

std::pair<std::optional<WindowElements::Element>, std::optional<Rect>> SystemWindowManipulator::beginAdjustment(
    const AppWindow& window, Adjustment adjustment, Point target) {
  auto& ax = desktop_.accessibility;
  const auto element = resolveCachedAXWindow(window);
  if (!element) return {};
  const desktop::AXValue value =
      adjustment == Adjustment::move ? desktop::AXValue(target) : desktop::AXValue(Size{target.x, target.y});
  const auto attribute = adjustment == Adjustment::move ? "AXPosition" : "AXSize";
  if (ax.setAttributeValue(*element, attribute, value) != desktop::AXError::success) return {element, std::nullopt};
  return {element, WindowElements::frame(ax, *element)};
}

// g++ 12 takes asio's recycling allocator of this coroutine's frame for a mismatched delete; the
// frame is allocated and freed by the same awaitable_frame_base operators.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
// Sets the position (or size) once, then checks for up to 8 x 30 ms whether the window got there:
// applications often settle a window a moment after accepting the request.
runtime::Async<std::optional<Rect>> SystemWindowManipulator::adjust(AppWindow window, Adjustment adjustment, Point target) {
  auto& ax = desktop_.accessibility;
  const bool isMove = adjustment == Adjustment::move;
  const auto landed = [isMove, target](const std::optional<Rect>& reached) { return hasLanded(reached, isMove, target); };

  auto start = [this, window, adjustment, target] { return beginAdjustment(window, adjustment, target); };
  const auto begun = co_await runtime::callOn(env_.concurrent(), std::move(start));
  std::optional<Rect> frame = begun.second;
  if (begun.first && !landed(frame)) {
    auto readFrame = [&ax, element = *begun.first] { return WindowElements::frame(ax, element); };
    for (int check = 0; check < kLandingChecks && !landed(frame); ++check) {
      // A cancelled wait ends early and still counts as one of the waits.
      co_await runtime::sleepUntil(env_, env_.now() + kLandingWait);
      frame = co_await runtime::callOn(env_.concurrent(), readFrame);
    }
    // Off target after every wait: the frame as it is now, even though it missed.
    if (!landed(frame)) frame = co_await runtime::callOn(env_.concurrent(), readFrame);
    if (!frame && adjustment == Adjustment::move) {
      auto listed = [this, id = window.id] { return listedFrame(id); };
      frame = co_await runtime::callOn(env_.concurrent(), std::move(listed));
    }
  }
  co_return frame;
}
#pragma GCC diagnostic pop

// --- Applications ---

runtime::Async<void> SystemWindowManipulator::unhideApp(std::int32_t pid) {
  auto work = [this, pid] {
    if (desktop_.workspace.runningApplication(pid)) desktop_.workspace.unhide(pid);
  };
  co_await runtime::callOn(env_.mainActor(), std::move(work));
}

runtime::Async<void> SystemWindowManipulator::unminimize(AppWindow window) {
  auto work = [this, window] {
    if (const auto element = resolveCachedAXWindow(window)) {
      desktop_.accessibility.setAttributeValue(*element, "AXMinimized", false);
    }
  };
  co_await runtime::callOn(env_.concurrent(), std::move(work));
}

runtime::Async<void> SystemWindowManipulator::reopenInBackground(std::int32_t pid) {
  const auto app = desktop_.workspace.runningApplication(pid);
  // An application the user quit stays quit: reopening it would undo what the user did.
  if (!app || app->isTerminated || !app->bundleURL) co_return;
  auto open = [this, url = *app->bundleURL](runtime::Continuation<void> continuation) {
    auto shared = std::make_shared<runtime::Continuation<void>>(std::move(continuation));
    // Whether reopening worked does not matter: the caller judges by the windows afterwards.
    auto finished = [shared](std::optional<desktop::OpenError>) { shared->resume(); };
    desktop_.workspace.openApplication(url, {.activates = false, .addsToRecentItems = false}, env_.concurrent(),
                                       std::move(finished));
  };
  co_await runtime::suspend<void>(std::move(open));
}

runtime::Async<void> SystemWindowManipulator::activate(AppWindow window) {
  auto raise = [this, window] {
    if (const auto element = resolveCachedAXWindow(window)) desktop_.accessibility.performAction(*element, "AXRaise");
  };
  co_await runtime::callOn(env_.concurrent(), std::move(raise));
  auto activateApp = [this, pid = window.pid] {
    auto& workspace = desktop_.workspace;
    const auto app = workspace.runningApplication(pid);
    if (!app || app->isTerminated) return;
    if (app->isHidden) workspace.unhide(pid);
    workspace.yieldActivation(pid);
    workspace.activate(pid);
  };
  co_await runtime::callOn(env_.mainActor(), std::move(activateApp));
}

runtime::Async<bool> SystemWindowManipulator::isAppFrontmost(std::int32_t pid) {
  auto work = [this, pid] {
    const auto front = desktop_.workspace.frontmostApplication();
    return front && front->pid == pid;
  };
  co_return co_await runtime::callOn(env_.mainActor(), std::move(work));
}

runtime::Async<void> SystemWindowManipulator::yieldFrontmost(std::int32_t pid) {
  auto work = [this, pid] { yieldFrontmostNow(pid); };
  co_await runtime::callOn(env_.mainActor(), std::move(work));
}

}  // namespace zelvora
