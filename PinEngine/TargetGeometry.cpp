#include "PinEngine/TargetGeometry.hpp"

#include <variant>

namespace zelvora {
namespace {

Rect windowBounds(const Size& size) { return Rect(0, 0, size.width, size.height); }

// The target before clipping, by case; nothing when the followed element is missing.
std::optional<Rect> unclippedTarget(const TargetSpec& target, const std::optional<Rect>& elementFrame,
                                    const Rect& windowFrame) {
  if (target.as<TargetSpec::Element>() != nullptr) {
    if (!elementFrame) {
      return std::nullopt;
    }
    return elementFrame->offsetBy(-windowFrame.minX(), -windowFrame.minY());
  }
  if (const auto* anchored = target.as<TargetSpec::AnchoredRegion>()) {
    if (!elementFrame || elementFrame->width() < 1 || elementFrame->height() < 1) {
      return std::nullopt;
    }
    const Rect& offset = anchored->offset;
    return Rect(elementFrame->minX() - windowFrame.minX() + offset.minX(),
                elementFrame->minY() - windowFrame.minY() + offset.minY(), offset.width(), offset.height());
  }
  if (const auto* fixed = target.as<TargetSpec::FixedRegion>()) {
    return fixed->region;
  }
  if (const auto* textAnchored = target.as<TargetSpec::TextAnchored>()) {
    const Rect& stored = textAnchored->anchor.rect;
    const Rect current = elementFrame ? elementFrame->offsetBy(-windowFrame.minX(), -windowFrame.minY()) : stored;
    return textAnchored->region.offsetBy(current.minX() - stored.minX(), current.minY() - stored.minY());
  }
  return Rect(0, 0, windowFrame.width(), windowFrame.height());
}

}  // namespace

std::optional<Rect> TargetGeometry::targetRect(const TargetSpec& target, const std::optional<Rect>& elementFrame,
                                               const Rect& windowFrame) {
  const std::optional<Rect> unclipped = unclippedTarget(target, elementFrame, windowFrame);
  if (!unclipped) {
    return std::nullopt;
  }
  const Rect bounds(0, 0, windowFrame.width(), windowFrame.height());
  const Rect rounded = unclipped->intersection(bounds).integral();
  if (rounded.isNull() || rounded.width() < 1 || rounded.height() < 1) {
    return std::nullopt;
  }
  return rounded;
}

std::optional<Rect> TargetGeometry::cropRect(const Rect& target, const Rect& frameRegion, double pixelScale) {
  constexpr double tolerance = 1;
  if (target.minX() < frameRegion.minX() - tolerance || target.minY() < frameRegion.minY() - tolerance ||
      target.maxX() > frameRegion.maxX() + tolerance || target.maxY() > frameRegion.maxY() + tolerance) {
    return std::nullopt;
  }
  const Rect local = target.intersection(frameRegion).offsetBy(-frameRegion.minX(), -frameRegion.minY());
  return Rect(local.minX() * pixelScale, local.minY() * pixelScale, local.width() * pixelScale,
              local.height() * pixelScale)
      .integral();
}

bool TargetGeometry::needsRecapture(const Rect& target, const Rect& captured, const Size& windowSize) {
  const Rect bounds = windowBounds(windowSize);
  const Rect needed = target.insetBy(-captureMargin / 2, -captureMargin / 2).intersection(bounds);
  if (!captured.insetBy(-0.5, -0.5).contains(needed)) {
    return true;
  }
  const Rect ideal = target.insetBy(-captureMargin, -captureMargin).intersection(bounds).integral();
  return captured.width() > ideal.width() + captureMargin || captured.height() > ideal.height() + captureMargin;
}

}  // namespace zelvora
