// WindowOcclusion: the checks by which capture judges a source window: whether a captured picture
// is blank, whether the window still exists, whether the ordinary windows in front of it hide all
// of it, whether another window of its application is visible, and all a live capture's tick needs
// from one reading of the window list. Reads the window list afresh on every call and changes
// nothing. Any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "PinSystem/SameProcessExposure.hpp"
#include "Platform/Desktop/WindowServer.hpp"
#include "Platform/Geometry/Rect.hpp"

namespace zelvora {

class WindowServerDirectory;

class WindowOcclusion {
 public:
  explicit WindowOcclusion(desktop::WindowServer& windowServer) : windowServer_(windowServer) {}

  // True when no pixel of a 12 x 12 grid over the BGRA picture (both edges included) has content:
  // a black pixel of any alpha, or a fully transparent one, has none. False for a picture without
  // pixels. Reads 144 pixels whatever the size.
  static bool isBlank(const std::uint8_t* base, std::size_t bytesPerRow, int width, int height);

  // The window server still describes the window, on screen or not.
  bool windowExists(std::uint32_t windowID) const;

  // True when the on-screen windows above the window, of layer 0 and more opaque than 0.01,
  // together cover `frame` (global top-left points): one of them holds it, or every point of an
  // even 7 x 7 grid over the frame inset by 1 point lies in one of them. False when they leave part
  // of it free, when none of them meets it, or when the window list cannot be read.
  bool isFullyCovered(std::uint32_t windowID, const Rect& frame) const;

  // Whether another window of the process, anywhere on screen, would show in a display stream
  // filtered to that process. `captureScreenRect` only has to be a usable area.
  SameProcessExposure sameProcessDisplayExposure(std::uint32_t windowID, std::int32_t sourcePID,
                                                 const Rect& captureScreenRect) const;

  // The window's description, its coverage and the exposure of `requestedRegion` (window points),
  // from one reading of the on-screen list; nothing when that list cannot be read. A window that is
  // not on screen is looked up through the directory and counts as neither covered nor exposed.
  std::optional<LiveTickInspection> inspectLiveTick(const WindowServerDirectory& directory, std::uint32_t windowID,
                                                    std::int32_t sourcePID, const Rect& requestedRegion) const;

 private:
  desktop::WindowServer& windowServer_;
};

}  // namespace zelvora
