// The X11 backend's window list.
#include <algorithm>

#include "Platform/Desktop/x11/X11Desktop.hpp"
#include "Platform/Desktop/x11/X11DesktopCore.hpp"

namespace zelvora::desktop::x11 {

namespace {

WindowListEntry entryFor(X11DesktopCore& core, const ClientWindow& window, const CoordinateSpace& space) {
  WindowListEntry entry;
  entry.ownerPID = window.pid;
  entry.layer = layerOf(window);
  entry.alpha = window.opacity;
  entry.number = window.id;
  entry.bounds = space.toGlobal(window.rootBounds);
  entry.name = window.title;
  if (window.pid) entry.ownerName = core.processes.name(*window.pid);
  if (!entry.ownerName) entry.ownerName = window.className;
  // Like the server it stands for, the list only marks the windows that are on screen.
  if (window.isOnScreen()) entry.isOnscreen = true;
  return entry;
}

}  // namespace

std::optional<std::vector<WindowListEntry>> X11Desktop::copyWindowList(std::uint32_t options, WindowNumber relativeTo) {
  const auto listed = core_->listedWindows();
  if (!listed) return std::nullopt;
  const auto space = core_->coordinateSpace();
  const bool onScreenOnly = options & WindowListOption::onScreenOnly;
  const bool above = options & WindowListOption::onScreenAboveWindow;
  const bool below = options & WindowListOption::onScreenBelowWindow;
  const bool including = options & WindowListOption::includingWindow;
  const bool withoutDesktop = options & WindowListOption::excludeDesktopElements;

  const bool relative = (above || below || including) && relativeTo != 0;
  std::ptrdiff_t anchor = -1;
  if (relative) {
    const auto found = std::find_if(listed->begin(), listed->end(), [&](const ClientWindow& w) { return w.id == relativeTo; });
    if (found == listed->end()) return std::vector<WindowListEntry>{};
    anchor = found - listed->begin();
  }

  std::vector<WindowListEntry> entries;
  for (std::ptrdiff_t index = 0; index < static_cast<std::ptrdiff_t>(listed->size()); ++index) {
    const auto& window = (*listed)[static_cast<std::size_t>(index)];
    const bool onScreen = window.isOnScreen();
    if (relative) {
      const bool selected = (including && index == anchor) || (above && index < anchor && onScreen) ||
                            (below && index > anchor && onScreen);
      if (!selected) continue;
    }
    if (onScreenOnly && !onScreen) continue;
    if (withoutDesktop && window.kind == WindowKind::desktop) continue;
    entries.push_back(entryFor(*core_, window, space));
  }
  return entries;
}

std::vector<WindowListEntry> X11Desktop::windowsLeftOutOfCapture() {
  std::vector<WindowListEntry> entries;
  const auto listed = core_->listedWindows();
  if (!listed) return entries;
  const auto space = core_->coordinateSpace();
  for (const auto& window : *listed) {
    if (window.isSharingNone && window.pid == core_->ownPID) entries.push_back(entryFor(*core_, window, space));
  }
  return entries;
}

std::optional<std::vector<WindowListEntry>> X11Desktop::describeWindows(std::span<const WindowNumber> numbers) {
  if (!core_->isAvailable()) return std::nullopt;
  const std::vector<xcb_window_t> ids(numbers.begin(), numbers.end());
  auto described = core_->windows.describe(ids);
  if (!core_->isAvailable()) return std::nullopt;
  const auto space = core_->coordinateSpace();
  std::vector<WindowListEntry> entries;
  for (const auto& window : described) {
    if (window) entries.push_back(entryFor(*core_, *window, space));
  }
  return entries;
}

}  // namespace zelvora::desktop::x11
