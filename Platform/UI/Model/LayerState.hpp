// LayerState: the values of a layer that drawing reads, as a plain value: the model values, or the
// presentation values at a time. Plain value, any thread.
#pragma once

#include <optional>

#include "Platform/Geometry/Rect.hpp"
#include "Platform/UI/Model/Color.hpp"
#include "Platform/UI/Model/Transform3D.hpp"

namespace zelvora::ui {

// Which corners a corner radius rounds (bits as the layer system numbers them: min-x min-y first).
namespace CornerMask {
inline constexpr unsigned minXMinY = 1u << 0;
inline constexpr unsigned maxXMinY = 1u << 1;
inline constexpr unsigned minXMaxY = 1u << 2;
inline constexpr unsigned maxXMaxY = 1u << 3;
inline constexpr unsigned all = 15;
}  // namespace CornerMask

enum class CornerCurve { circular, continuous };

struct LayerState {
  Rect bounds;
  Point position;               // of the anchor point, in the superlayer
  Point anchorPoint{0.5, 0.5};  // in unit coordinates of the bounds
  double opacity = 1;
  bool isHidden = false;
  Transform3D transform;
  Transform3D sublayerTransform;
  std::optional<Color> backgroundColor;
  double cornerRadius = 0;
  CornerCurve cornerCurve = CornerCurve::circular;
  unsigned maskedCorners = CornerMask::all;
  bool masksToBounds = false;
  double borderWidth = 0;
  std::optional<Color> borderColor;
  std::optional<Color> shadowColor;
  double shadowOpacity = 0;
  double shadowRadius = 3;
  Size shadowOffset{0, -3};

  // The frame in the superlayer: bounds placed by position and anchor (the transform ignored).
  Rect frame() const {
    return {position.x - bounds.width() * anchorPoint.x, position.y - bounds.height() * anchorPoint.y, bounds.width(),
            bounds.height()};
  }

  friend bool operator==(const LayerState&, const LayerState&) = default;
};

}  // namespace zelvora::ui
