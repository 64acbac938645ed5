// WebTargetSpec: the picked element of a web page as the browser extension reports it and as a
// web pin keeps it (selector, viewport, scroll position, rectangles, optional crop and fallback
// hint), with the display size and large-content rule derived from it. Plain values; any thread.
#pragma once

#include <optional>
#include <string>

#include "PinCore/Coding/CodingFwd.hpp"
#include "Platform/Geometry/Rect.hpp"

namespace zelvora {

// How to recognise an element when its selector no longer finds it.
struct WebElementHint {
  std::optional<std::string> tag;
  std::optional<std::string> textSnippet;
  Rect rectInViewport;

  friend bool operator==(const WebElementHint& left, const WebElementHint& right);
};

struct WebTargetSpec {
  std::optional<std::string> selector;
  Size viewportSize;
  Point scrollOffset;
  Rect initialRectInViewport;
  // A region inside the element, relative to its top-left corner, shown instead of the whole element.
  std::optional<Rect> cropOffsetInElement;
  std::optional<WebElementHint> fallback;

  // The size a web pin shows its target at: the crop's (or else the element's) size rounded, and
  // never below 48 by 36.
  Size displaySize() const;
  // Whether the element fills most of the viewport; never for a cropped target.
  bool isLargeContent() const;

  friend bool operator==(const WebTargetSpec& left, const WebTargetSpec& right);
};

// Stored and sent with keyed geometry objects; optional fields left out when absent, a missing or
// null "scrollOffset" read as (0, 0).
void to_json(nlohmann::json& json, const WebElementHint& hint);
WebElementHint decodeValue(const coding::Reader& reader, std::type_identity<WebElementHint>);
void to_json(nlohmann::json& json, const WebTargetSpec& target);
WebTargetSpec decodeValue(const coding::Reader& reader, std::type_identity<WebTargetSpec>);

}  // namespace zelvora
