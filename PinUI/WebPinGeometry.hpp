// WebPinGeometry: sizes and places the parts of a web pin: the content size its window should
// have, where the web view sits in the pin's clipping container (and at which page zoom), and
// where the drag strip goes. Pure functions over values in points; any thread.
#pragma once

#include <optional>

#include "Platform/Geometry/Rect.hpp"

namespace zelvora {

struct WebPinGeometry {
  // The web view's frame in the clipping container (flipped: top-left origin) and its page zoom.
  struct Layout {
    Rect frame;
    double pageZoom = 1;

    friend bool operator==(const Layout&, const Layout&) = default;
  };

  struct ContentSizeInputs {
    Size viewportSize{};       // the page's viewport, already raised to at least 360 x 240
    Rect activeTargetRect{};   // the element in page-viewport points, at least 48 x 36
    Size targetDisplaySize{};  // the element's stored size, whole points, at least 48 x 36
    bool isExpanded = false;
    bool usesRealViewport = false;
    Size screenSize{};  // the visible frame of the pin's screen
  };

  struct LayoutInputs {
    Rect containerBounds{};
    Size viewportSize{};
    Rect activeTargetRect{};
    double zoom = 1;  // the pin's zoom factor
    bool isExpanded = false;
    double expandedPageZoom = 1;
    std::optional<Rect> verificationRegion{};  // the part of a challenge page to show
    bool usesRealViewport = false;
  };

  // The size the pin's content should have before the pin's own zoom is applied.
  static Size preferredContentSize(const ContentSizeInputs& inputs);

  // Expanded or real-viewport pins fill the container. A crop shows the whole viewport at the
  // pin's zoom (0.2 to 1.5), shifted so that the element's top-left corner meets the container's
  // origin; a challenge region is shown unscaled from that origin. The container's own origin is
  // not added to a crop or a challenge region.
  static Layout webViewLayout(const LayoutInputs& inputs);

  // The drag strip: centred at the top, a quarter of the width within 32 to 68 points, 12 high.
  // The bounds' origin is not added: the pin view passes its own bounds, whose origin is zero.
  static Rect topDragHandleFrame(const Rect& bounds);
};

}  // namespace zelvora
