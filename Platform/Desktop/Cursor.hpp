// Cursor: where the pointer is, in global top-left coordinates (as a new empty input event reports
// it), and moving it there without a mouse movement. Implementations accept calls from any thread.
#pragma once

#include <optional>

#include "Platform/Geometry/Point.hpp"

namespace zelvora::desktop {

class Cursor {
 public:
  virtual ~Cursor() = default;

  // Nothing when no event can be made to read it from.
  virtual std::optional<Point> pointerLocation() = 0;
  virtual void warpPointer(Point topLeft) = 0;
  // True makes mouse movement drive the pointer again at once after a warp.
  virtual void associateMouseAndCursorPosition(bool connected) = 0;
};

// What a desktop that cannot read or move the pointer this way answers: no location, and warps
// that do nothing.
class AbsentCursor final : public Cursor {
 public:
  std::optional<Point> pointerLocation() override { return std::nullopt; }
  void warpPointer(Point) override {}
  void associateMouseAndCursorPosition(bool) override {}
};

}  // namespace zelvora::desktop
