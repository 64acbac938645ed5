// The X11 backend's displays and screens.
#include "Platform/Desktop/x11/X11Desktop.hpp"
#include "Platform/Desktop/x11/X11DesktopCore.hpp"

namespace zelvora::desktop::x11 {

namespace {

const Monitor* find(const std::vector<Monitor>& monitors, DisplayID display) {
  for (const auto& monitor : monitors) {
    if (monitor.id == display) return &monitor;
  }
  return nullptr;
}

Screen screenOf(const Monitor& monitor, const std::optional<Rect>& workArea, const CoordinateSpace& space) {
  Rect visible = monitor.rootFrame;
  if (workArea) {
    const auto shared = workArea->intersection(monitor.rootFrame);
    if (!shared.isEmpty()) visible = shared;
  }
  return Screen{space.toBottomLeft(monitor.rootFrame), space.toBottomLeft(visible)};
}

}  // namespace

Result<std::vector<DisplayID>, DisplayError> X11Desktop::activeDisplays() {
  const auto monitors = core_->currentMonitors();
  if (!monitors) return tl::unexpected(DisplayError::unavailable);
  std::vector<DisplayID> displays;
  for (const auto& monitor : *monitors) displays.push_back(monitor.id);
  return displays;
}

DisplayID X11Desktop::mainDisplay() {
  const auto monitors = core_->currentMonitors();
  if (!monitors || monitors->empty()) return 0;
  return monitors->front().id;
}

Rect X11Desktop::displayBounds(DisplayID display) {
  const auto monitors = core_->currentMonitors();
  if (!monitors) return Rect();
  const auto* monitor = find(*monitors, display);
  if (monitor == nullptr) return Rect();
  return X11Monitors::spaceOf(*monitors).toGlobal(monitor->rootFrame);
}

std::uint32_t X11Desktop::vendorNumber(DisplayID display) {
  const auto monitors = core_->currentMonitors();
  const auto* monitor = monitors ? find(*monitors, display) : nullptr;
  return monitor != nullptr ? core_->monitors.identity(*monitor).first : 0;
}

std::uint32_t X11Desktop::modelNumber(DisplayID display) {
  const auto monitors = core_->currentMonitors();
  const auto* monitor = monitors ? find(*monitors, display) : nullptr;
  return monitor != nullptr ? core_->monitors.identity(*monitor).second : 0;
}

std::optional<DisplayMode> X11Desktop::currentMode(DisplayID display) {
  const auto monitors = core_->currentMonitors();
  const auto* monitor = monitors ? find(*monitors, display) : nullptr;
  if (monitor == nullptr) return std::nullopt;
  const auto width = static_cast<std::uint32_t>(monitor->rootFrame.width());
  const auto height = static_cast<std::uint32_t>(monitor->rootFrame.height());
  return DisplayMode{width, height, width, height};
}

std::unique_ptr<DisplayConfiguration> X11Desktop::beginConfiguration() { return nullptr; }

std::vector<Screen> X11Desktop::screens() {
  const auto monitors = core_->currentMonitors();
  if (!monitors) return {};
  const auto workArea = core_->monitors.workArea();
  if (!core_->isAvailable()) return {};
  const auto space = X11Monitors::spaceOf(*monitors);
  std::vector<Screen> screens;
  for (const auto& monitor : *monitors) screens.push_back(screenOf(monitor, workArea, space));
  return screens;
}

std::optional<Screen> X11Desktop::mainScreen() {
  const auto monitors = core_->currentMonitors();
  if (!monitors || monitors->empty()) return std::nullopt;
  const auto workArea = core_->monitors.workArea();
  const auto space = X11Monitors::spaceOf(*monitors);
  // The screen the user works on is the one that holds the middle of the active window.
  if (const auto active = core_->windows.activeWindow()) {
    if (const auto window = core_->windows.describe(*active)) {
      const Point middle{window->rootBounds.midX(), window->rootBounds.midY()};
      for (const auto& monitor : *monitors) {
        if (monitor.rootFrame.contains(middle)) return screenOf(monitor, workArea, space);
      }
    }
  }
  if (!core_->isAvailable()) return std::nullopt;
  return screenOf(monitors->front(), workArea, space);
}

Point X11Desktop::mouseLocation() {
  const auto monitors = core_->currentMonitors();
  if (!monitors) return Point{};
  const auto pointer = core_->requests->reply(xcb_query_pointer_reply, xcb_query_pointer(core_->requests->raw(), core_->requests->root()));
  if (!pointer || !core_->isAvailable()) return Point{};
  return X11Monitors::spaceOf(*monitors).toBottomLeft(Point{static_cast<double>(pointer->root_x), static_cast<double>(pointer->root_y)});
}

}  // namespace zelvora::desktop::x11
