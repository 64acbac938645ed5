// The outside operations both capture engines bind the same way in their live dependencies: the
// window list entry of one window, and a screenshot through the window's snapshotter after
// dropping its cached content filter when asked. Any thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "PinCore/AppWindow.hpp"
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

}  // namespace zelvora::liveBindings
