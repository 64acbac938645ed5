// WindowSnapshotter: takes single-window screenshots of a region of one window through the capture
// service, keeping the window's content filter (and its pixel scale) between shots; the shareable
// content is read only when no filter is cached. A failed screenshot drops the filter, and so may the
// capture engine (when the window moved). May be used from several tasks at once; one mutex guards
// the cached filter and is never held across a wait.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "PinCore/CapturedFrame.hpp"
#include "Platform/Desktop/ScreenCapture.hpp"
#include "Platform/Runtime/Executor.hpp"

namespace zelvora {

class WindowSnapshotter {
 public:
  // `capture` must outlive the snapshotter.
  WindowSnapshotter(desktop::ScreenCapture& capture, std::uint32_t windowID);

  // One screenshot of the region (window points) at the window's own scale; null on any failure.
  runtime::Async<ImageRef> capture(Rect region);
  // The cached filter with its scale, or a new one; nothing when the shareable content cannot be
  // read or does not list the window (nothing is cached then).
  runtime::Async<std::optional<std::pair<desktop::WindowFilter, double>>> currentFilter();
  // Forgets the cached filter: the next screenshot builds a new one.
  void resetFilter();

  // The pixel size of a screenshot of `region` at `scale`: each side truncated, at least 1.
  static std::pair<int, int> pixelSize(Rect region, double scale);

 private:
  desktop::ScreenCapture& screenCapture_;
  const std::uint32_t windowID_;

  std::mutex lock_;
  std::optional<desktop::WindowFilter> filter_;
  double scale_ = 2.0;
};

}  // namespace zelvora
