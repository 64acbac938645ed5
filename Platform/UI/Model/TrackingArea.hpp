// TrackingArea: a rectangle of a view that reports the pointer entering and leaving it. Plain
// value, main actor only.
#pragma once

#include <cstdint>

#include "Platform/Geometry/Rect.hpp"

namespace zelvora::ui {

namespace TrackingOption {
inline constexpr std::uint32_t mouseEnteredAndExited = 1u << 0;
inline constexpr std::uint32_t mouseMoved = 1u << 1;
// Reports also while the application is not active.
inline constexpr std::uint32_t activeAlways = 1u << 7;
// The rectangle is always the view's visible bounds, whatever `rect` says.
inline constexpr std::uint32_t inVisibleRect = 1u << 9;
}  // namespace TrackingOption

struct TrackingArea {
  Rect rect;  // in the owning view's coordinates
  std::uint32_t options = TrackingOption::mouseEnteredAndExited | TrackingOption::activeAlways;
  std::uint64_t identifier = 0;  // set when added to a view
};

}  // namespace zelvora::ui
