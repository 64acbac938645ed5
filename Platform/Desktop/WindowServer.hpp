// WindowServer: the window server's list of every window on the desktop, front to back, as
// entries of the fields its readers use. A field the server does not give is absent. Implementations
// accept calls from any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "Platform/Geometry/Rect.hpp"

namespace zelvora::desktop {

using WindowNumber = std::uint32_t;

// Options of the window-list query; combine them with |.
namespace WindowListOption {
inline constexpr std::uint32_t all = 0;
inline constexpr std::uint32_t onScreenOnly = 1;
inline constexpr std::uint32_t onScreenAboveWindow = 2;
inline constexpr std::uint32_t onScreenBelowWindow = 4;
inline constexpr std::uint32_t includingWindow = 8;
inline constexpr std::uint32_t excludeDesktopElements = 16;
}  // namespace WindowListOption

// One window as the window list describes it.
struct WindowListEntry {
  std::optional<std::int32_t> ownerPID = std::nullopt;
  std::optional<std::int64_t> layer = std::nullopt;
  std::optional<double> alpha = std::nullopt;
  // Wider than a window number, as the server stores it; readers check the range.
  std::optional<std::int64_t> number = std::nullopt;
  // Global top-left coordinates, in points.
  std::optional<Rect> bounds = std::nullopt;
  std::optional<std::string> name = std::nullopt;
  std::optional<std::string> ownerName = std::nullopt;
  std::optional<bool> isOnscreen = std::nullopt;
  // Some servers give the on-screen mark as a number (0: off screen) instead of a flag; a number
  // that does not fit 32 bits cannot be read. Absent when the mark is a flag or missing.
  std::optional<std::int64_t> isOnscreenNumber = std::nullopt;

  friend bool operator==(const WindowListEntry&, const WindowListEntry&) = default;
};

class WindowServer {
 public:
  virtual ~WindowServer() = default;

  // The windows that the options select, front to back. relativeTo names the window that
  // onScreenAboveWindow, onScreenBelowWindow and includingWindow refer to (0 for none): with
  // includingWindow alone, the list holds that window only. Nothing when the list cannot be read.
  virtual std::optional<std::vector<WindowListEntry>> copyWindowList(std::uint32_t options, WindowNumber relativeTo) = 0;
  // The entries of exactly these windows, whatever their state; unknown numbers are left out.
  // Nothing when the server cannot answer.
  virtual std::optional<std::vector<WindowListEntry>> describeWindows(std::span<const WindowNumber> windows) = 0;
};

}  // namespace zelvora::desktop
