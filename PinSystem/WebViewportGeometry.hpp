// WebViewportGeometry: how a page's viewport fractions (a rectangle as fractions of the page area's
// width and height, (0, 0) at its top-left corner) meet the page area's frame on screen, in both
// directions, and where to probe for the element that a viewport rectangle names. Pure; any thread.
#pragma once

#include <optional>

#include "Platform/Geometry/Rect.hpp"

namespace zelvora {

struct WebViewportGeometry {
  // The screen rectangle that `viewportRect` names on the page area `pageArea`.
  static Rect targetRect(const Rect& pageArea, const Rect& viewportRect) {
    return Rect(pageArea.minX() + viewportRect.minX() * pageArea.width(),
                pageArea.minY() + viewportRect.minY() * pageArea.height(), viewportRect.width() * pageArea.width(),
                viewportRect.height() * pageArea.height());
  }

  // The centre of the part of the target that the page area shows; nothing when none of it shows.
  static std::optional<Point> probePoint(const Rect& target, const Rect& pageArea) {
    const Rect visible = target.intersection(pageArea);
    if (visible.isNull() || visible.isEmpty()) return std::nullopt;
    return Point{visible.midX(), visible.midY()};
  }

  // An element's frame as fractions of the page area it lies on.
  static Rect viewportFractions(const Rect& element, const Rect& pageArea) {
    return Rect((element.minX() - pageArea.minX()) / pageArea.width(),
                (element.minY() - pageArea.minY()) / pageArea.height(), element.width() / pageArea.width(),
                element.height() / pageArea.height());
  }
};

}  // namespace zelvora
