#include "PinUI/WebPinGeometry.hpp"

#include <algorithm>
#include <cmath>

namespace zelvora {
namespace {

constexpr double kMinimumCropZoom = 0.2;
constexpr double kMaximumCropZoom = 1.5;
constexpr double kMinimumTargetWidth = 48;
constexpr double kMinimumTargetHeight = 36;
// What an expanded pin leaves of its screen, and the least it takes.
constexpr double kExpandedScreenMarginWidth = 48;
constexpr double kExpandedScreenMarginHeight = 80;
constexpr double kExpandedMinimumWidth = 820;
constexpr double kExpandedMinimumHeight = 600;
constexpr double kDragHandleWidthShare = 0.24;
constexpr double kDragHandleMinimumWidth = 32;
constexpr double kDragHandleMaximumWidth = 68;
constexpr double kDragHandleHeight = 12;

// The whole number nearest to `value`, halves away from zero.
double nearest(double value) { return std::round(value); }

// The pin's zoom as a crop applies it: within 0.2 and 1.5, and 1 when it is not a finite number.
double cropZoom(double zoom) {
  if (!std::isfinite(zoom)) return 1;
  return std::clamp(zoom, kMinimumCropZoom, kMaximumCropZoom);
}

}  // namespace

Size WebPinGeometry::preferredContentSize(const ContentSizeInputs& inputs) {
  if (inputs.isExpanded) {
    return Size{std::min(inputs.screenSize.width - kExpandedScreenMarginWidth,
                         std::max(inputs.viewportSize.width, kExpandedMinimumWidth)),
                std::min(inputs.screenSize.height - kExpandedScreenMarginHeight,
                         std::max(inputs.viewportSize.height, kExpandedMinimumHeight))};
  }
  if (inputs.usesRealViewport) return inputs.targetDisplaySize;
  return Size{std::max(nearest(inputs.activeTargetRect.width()), kMinimumTargetWidth),
              std::max(nearest(inputs.activeTargetRect.height()), kMinimumTargetHeight)};
}

WebPinGeometry::Layout WebPinGeometry::webViewLayout(const LayoutInputs& inputs) {
  if (inputs.isExpanded) return Layout{inputs.containerBounds, inputs.expandedPageZoom};
  if (inputs.usesRealViewport) return Layout{inputs.containerBounds, 1};
  if (inputs.verificationRegion) {
    return Layout{Rect(-inputs.verificationRegion->minX(), -inputs.verificationRegion->minY(),
                       inputs.viewportSize.width, inputs.viewportSize.height),
                  1};
  }
  const double zoom = cropZoom(inputs.zoom);
  return Layout{Rect(nearest(-inputs.activeTargetRect.minX() * zoom), nearest(-inputs.activeTargetRect.minY() * zoom),
                     std::max(nearest(zoom * inputs.viewportSize.width), 1.0),
                     std::max(nearest(zoom * inputs.viewportSize.height), 1.0)),
                zoom};
}

Rect WebPinGeometry::topDragHandleFrame(const Rect& bounds) {
  const double width = std::min(
      std::clamp(nearest(bounds.width() * kDragHandleWidthShare), kDragHandleMinimumWidth, kDragHandleMaximumWidth),
      bounds.width());
  return Rect(nearest((bounds.width() - width) * 0.5), 0, width, std::min(bounds.height(), kDragHandleHeight));
}

}  // namespace zelvora
