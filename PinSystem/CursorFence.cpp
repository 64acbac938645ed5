#include "PinSystem/CursorFence.hpp"

#include <cmath>

namespace zelvora {

namespace {

// How far inside a real display the pointer is put back.
constexpr double kInset = 2;

Point clamped(Point point, const Rect& bounds) {
  Point result = point;
  result.x = std::max(result.x, bounds.minX() + kInset);
  result.x = std::min(result.x, bounds.maxX() - kInset);
  result.y = std::max(result.y, bounds.minY() + kInset);
  result.y = std::min(result.y, bounds.maxY() - kInset);
  return result;
}

double distance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

std::uint64_t pointerMotionMask() {
  using namespace desktop::InputEventType;
  return desktop::eventMaskBit(mouseMoved) | desktop::eventMaskBit(leftMouseDragged) |
         desktop::eventMaskBit(rightMouseDragged);
}

}  // namespace

struct CursorFence::State : std::enable_shared_from_this<State> {
  State(runtime::Env& env_, Desktop desktop_) : env(env_), desktop(desktop_) {}

  std::vector<Rect> realDisplays() const {
    std::vector<Rect> bounds;
    const auto displays = desktop.displays.activeDisplays();
    if (!displays) return bounds;
    for (const auto display : *displays) {
      const Rect frame = desktop.displays.displayBounds(display);
      bool touchesFence = false;
      for (const Rect& fenced : fencedRects) touchesFence = touchesFence || frame.intersects(fenced);
      if (!touchesFence) bounds.push_back(frame);
    }
    return bounds;
  }

  void pullBack() {
    const auto location = desktop.cursor.pointerLocation();
    if (!location) return;
    bool fenced = false;
    for (const Rect& rect : fencedRects) fenced = fenced || rect.contains(*location);
    if (!fenced) return;
    std::optional<Point> target;
    for (const Rect& display : realDisplays()) {
      const Point candidate = clamped(*location, display);
      // Strictly nearer only: on a tie the display listed first wins.
      if (!target || distance(candidate, *location) < distance(*target, *location)) target = candidate;
    }
    if (!target) return;
    desktop.cursor.warpPointer(*target);
    desktop.cursor.associateMouseAndCursorPosition(true);
  }

  runtime::Env& env;
  Desktop desktop;
  std::vector<Rect> fencedRects;
  std::optional<desktop::EventMonitorRef> monitor;
};

CursorFence::CursorFence(runtime::Env& env, Desktop desktop) : state_(std::make_shared<State>(env, desktop)) {}

CursorFence::~CursorFence() {
  if (state_->monitor) state_->desktop.eventMonitors.removeMonitor(*state_->monitor);
}

void CursorFence::fence(std::vector<Rect> rectangles) {
  auto& state = *state_;
  state.fencedRects = std::move(rectangles);
  auto& monitors = state.desktop.eventMonitors;
  if (state.fencedRects.empty()) {
    if (state.monitor) monitors.removeMonitor(*std::exchange(state.monitor, std::nullopt));
    return;
  }
  if (state.monitor) return;
  std::weak_ptr<State> weak = state_;
  auto moved = [weak](const desktop::InputEvent&) {
    if (auto alive = weak.lock()) alive->pullBack();
  };
  state.monitor = monitors.addGlobalMonitor(pointerMotionMask(), state.env.mainActor(), std::move(moved));
}

void CursorFence::pullBackIfNeeded() { state_->pullBack(); }

bool CursorFence::isMonitoring() const { return state_->monitor.has_value(); }

}  // namespace zelvora
