// The simulated desktop's own interface: the Dock, the system-wide hit test, finding applications
// by bundle identifier, and terminations told on the posting thread.
#include "Platform/Desktop/sim/Sim.hpp"
#include "Platform/Desktop/sim/SimModel.hpp"

namespace zelvora::desktop {

namespace {

// The Dock's windows float above ordinary windows.
constexpr std::int64_t kDockWindowLayer = 20;

// The child of `node` whose frame (its "AXPosition" and "AXSize") holds the point; the one added
// last is in front.
std::optional<std::uint64_t> childAt(const detail::SimApp& app, std::uint64_t node, Point point) {
  const auto& children = app.elements.at(node).children;
  for (auto child = children.rbegin(); child != children.rend(); ++child) {
    const auto& attributes = app.elements.at(*child).attributes;
    auto position = attributes.find("AXPosition");
    auto size = attributes.find("AXSize");
    if (position == attributes.end() || size == attributes.end()) continue;
    const auto* origin = std::get_if<Point>(&position->second);
    const auto* extent = std::get_if<Size>(&size->second);
    if (origin && extent && Rect(*origin, *extent).contains(point)) return *child;
  }
  return std::nullopt;
}

}  // namespace

namespace detail {

const SimWindow* frontWindowAt(const SimState& state, Point point) {
  const SimWindow* front = nullptr;
  for (const auto& window : state.windows) {
    if (!state.isOnScreen(window) || !window.bounds.contains(point)) continue;
    if (front == nullptr || window.layer > front->layer) front = &window;
  }
  return front;
}

}  // namespace detail

void Sim::startDock(std::int32_t pid) {
  addApp({.pid = pid, .bundleID = "com.apple.dock", .name = "Dock", .bundleURL = std::nullopt});
  std::vector<Rect> strips;
  {
    Lock lock(mutex_);
    for (const auto& display : state_->displays) {
      if (display.dockHeight <= 0) continue;
      const Rect& b = display.bounds;
      strips.emplace_back(b.minX(), b.maxY() - display.dockHeight, b.width(), display.dockHeight);
    }
  }
  for (const Rect& strip : strips) {
    openWindow({.owner = pid, .bounds = strip, .title = std::nullopt, .layer = kDockWindowLayer, .subrole = ""});
  }
}

Result<ElementRef, AXError> Sim::elementAtPosition(Point point) {
  Lock lock(mutex_);
  if (!state_->trusted) return make_unexpected(AXError::apiDisabled);
  const detail::SimWindow* window = detail::frontWindowAt(*state_, point);
  if (window == nullptr) return make_unexpected(AXError::noValue);
  const ElementRef application{window->owner, 0};
  auto answering = answeringElement(application);
  if (!answering) return make_unexpected(answering.error());
  if (!window->element) return application;
  const auto& app = *state_->app(window->owner);
  std::uint64_t node = *window->element;
  while (auto child = childAt(app, node, point)) node = *child;
  return ElementRef{window->owner, node};
}

std::vector<RunningApplication> Sim::runningApplications(std::string_view bundleID) {
  Lock lock(mutex_);
  auto& lookups = state_->systemUI.bundleLookups;
  if (auto counted = lookups.find(bundleID); counted != lookups.end()) {
    ++counted->second;
  } else {
    lookups.emplace(std::string(bundleID), 1);
  }
  std::vector<RunningApplication> found;
  for (const auto& [pid, app] : state_->apps) {
    if (app.info.bundleID == bundleID && !app.info.isTerminated) found.push_back(app.info);
  }
  return found;
}

Subscription Sim::observeTerminationsOnPostingThread(std::function<void(RunningApplication)> handler) {
  auto active = std::make_shared<std::atomic<bool>>(true);
  std::uint64_t id = 0;
  {
    Lock lock(mutex_);
    auto& systemUI = state_->systemUI;
    id = systemUI.nextSubscriber++;
    systemUI.terminationSubscribers[id] = {std::move(handler), active};
  }
  auto unregister = [this, id] {
    Lock lock(mutex_);
    state_->systemUI.terminationSubscribers.erase(id);
  };
  return Subscription(std::move(active), std::move(unregister));
}

std::vector<std::function<void()>> Sim::postingThreadTerminationsLocked(const RunningApplication& app) {
  std::vector<std::function<void()>> tells;
  for (const auto& [id, subscriber] : state_->systemUI.terminationSubscribers) {
    tells.push_back([handler = subscriber.handler, active = subscriber.active, app] {
      if (active->load()) handler(app);
    });
  }
  return tells;
}

}  // namespace zelvora::desktop
