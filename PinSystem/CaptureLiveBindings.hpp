// The outside operations the capture engines and the provider bind the same way to the live
// system: the window list entry of one window, a screenshot through the window's snapshotter after
// dropping its cached content filter when asked, and the test for a window's sharing badge. Any
// thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "PinCore/AppWindow.hpp"
#include "PinSystem/SharingBadge.hpp"
#include "PinSystem/WindowServerDirectory.hpp"
#include "PinSystem/WindowSnapshotter.hpp"

namespace zelvora::liveBindings {

// The listed window with that number, read from the list that includes it; none when not listed.
inline std::optional<AppWindow> listedWindow(const WindowServerDirectory& directory, std::uint32_t id) {
  for (auto& window : directory.list(desktop::WindowListOption::includingWindow, id)) {
    if (window.id == id) return std::move(window);
  }
  return std::nullopt;
}

inline runtime::Async<ImageRef> snapshot(std::shared_ptr<WindowSnapshotter> snapshotter, Rect region, bool resetFilter) {
  if (resetFilter) snapshotter->resetFilter();
  co_return co_await snapshotter->capture(region);
}

// Whether the sharing badge of the window's process is on screen, asked of the directory's window
// server; the directory must outlive the answer.
inline std::function<bool()> sharingBadgeVisibility(const WindowServerDirectory* directory, std::uint32_t windowID) {
  return [directory, windowID] { return SharingBadge::isVisible(directory->windowServer(), windowID); };
}

}  // namespace zelvora::liveBindings
