// WindowOcclusion: whether the ordinary windows in front of a window hide all of it. Reads the
// window list afresh on every call and changes nothing. Any thread.
#pragma once

#include <cstdint>

#include "Platform/Desktop/WindowServer.hpp"
#include "Platform/Geometry/Rect.hpp"

namespace zelvora {

class WindowOcclusion {
 public:
  explicit WindowOcclusion(desktop::WindowServer& windowServer) : windowServer_(windowServer) {}

  // True when the on-screen windows above the window, of layer 0 and more opaque than 0.01,
  // together cover `frame` (global top-left points): one of them holds it, or every point of an
  // even 7 x 7 grid over the frame inset by 1 point lies in one of them. False when they leave part
  // of it free, when none of them meets it, or when the window list cannot be read.
  bool isFullyCovered(std::uint32_t windowID, const Rect& frame) const;

 private:
  desktop::WindowServer& windowServer_;
};

}  // namespace zelvora
