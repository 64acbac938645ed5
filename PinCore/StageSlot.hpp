// StageSlot: one lease on the off-screen stage, the virtual displays that hold hidden source
// windows. Plain value, any thread.
#pragma once

#include "Platform/Geometry/Rect.hpp"

#include <cstdint>

namespace zelvora {

struct StageSlot {
  // The band at the top of every stage display that no slot uses, in points.
  static constexpr double menuBarAllowance = 40;

  // Unique among the stage's current leases.
  std::uint32_t id = 0;
  // Window-server coordinates.
  Rect frame;

  // Where a hidden window's top-left corner goes.
  Point windowOrigin() const { return frame.origin; }
  // Whether a window frame stands in this slot, allowing one point of rounding on every side.
  bool holds(const Rect& windowFrame) const { return frame.insetBy(-1, -1).contains(windowFrame); }

  friend bool operator==(const StageSlot&, const StageSlot&) = default;
};

}  // namespace zelvora
