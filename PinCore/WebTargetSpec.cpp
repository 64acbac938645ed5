#include "PinCore/WebTargetSpec.hpp"

#include <algorithm>
#include <cmath>

#include "PinCore/CanonicalText.hpp"
#include "PinCore/Coding/Reader.hpp"
#include "PinCore/Coding/WireGeometryCoding.hpp"

namespace zelvora {
namespace {

constexpr double kMinimumDisplayWidth = 48;
constexpr double kMinimumDisplayHeight = 36;

// Rounds halves away from zero and keeps the result at or above the bound; a value that is not a
// number leaves the bound alone.
double roundedAtLeast(double value, double bound) {
  const double rounded = std::round(value);
  if (std::isnan(rounded)) return bound;
  return std::max(rounded, bound);
}

}  // namespace

bool operator==(const WebElementHint& left, const WebElementHint& right) {
  return left.rectInViewport == right.rectInViewport && canonicallyEqualOptionals(left.tag, right.tag) &&
         canonicallyEqualOptionals(left.textSnippet, right.textSnippet);
}

bool operator==(const WebTargetSpec& left, const WebTargetSpec& right) {
  return left.viewportSize == right.viewportSize && left.scrollOffset == right.scrollOffset &&
         left.initialRectInViewport == right.initialRectInViewport &&
         left.cropOffsetInElement == right.cropOffsetInElement && left.fallback == right.fallback &&
         canonicallyEqualOptionals(left.selector, right.selector);
}

Size WebTargetSpec::displaySize() const {
  // The stored size with its sign: a negative side falls to the minimum rather than flipping over.
  const Size shown = cropOffsetInElement ? cropOffsetInElement->size : initialRectInViewport.size;
  return Size{roundedAtLeast(shown.width, kMinimumDisplayWidth), roundedAtLeast(shown.height, kMinimumDisplayHeight)};
}

bool WebTargetSpec::isLargeContent() const {
  if (cropOffsetInElement) return false;
  const double viewportWidth = std::max(viewportSize.width, 1.0);
  const double viewportHeight = std::max(viewportSize.height, 1.0);
  const double initialHeight = std::abs(initialRectInViewport.size.height);
  const double initialWidth = std::abs(initialRectInViewport.size.width);
  double largestHeight = initialHeight;
  double largestWidth = initialWidth;
  if (fallback) {
    const double fallbackHeight = std::abs(fallback->rectInViewport.size.height);
    const double fallbackWidth = std::abs(fallback->rectInViewport.size.width);
    largestHeight = initialHeight <= fallbackHeight ? fallbackHeight : initialHeight;
    largestWidth = initialWidth <= fallbackWidth ? fallbackWidth : initialWidth;
  }
  return largestHeight > viewportHeight + 1 || initialHeight >= 0.95 * viewportHeight ||
         largestWidth >= 0.85 * viewportWidth;
}

void to_json(nlohmann::json& json, const WebElementHint& hint) {
  json = nlohmann::json::object();
  if (hint.tag) json["tag"] = *hint.tag;
  if (hint.textSnippet) json["textSnippet"] = *hint.textSnippet;
  json["rectInViewport"] = coding::wireRect(hint.rectInViewport);
}

WebElementHint decodeValue(const coding::Reader& reader, std::type_identity<WebElementHint>) {
  WebElementHint hint;
  hint.tag = reader.decodeOptional<std::string>("tag");
  hint.textSnippet = reader.decodeOptional<std::string>("textSnippet");
  hint.rectInViewport = coding::readWireRect(reader["rectInViewport"]);
  return hint;
}

void to_json(nlohmann::json& json, const WebTargetSpec& target) {
  json = nlohmann::json::object();
  if (target.selector) json["selector"] = *target.selector;
  json["viewportSize"] = coding::wireSize(target.viewportSize);
  json["scrollOffset"] = coding::wirePoint(target.scrollOffset);
  json["initialRectInViewport"] = coding::wireRect(target.initialRectInViewport);
  if (target.cropOffsetInElement) json["cropOffsetInElement"] = coding::wireRect(*target.cropOffsetInElement);
  if (target.fallback) json["fallback"] = *target.fallback;
}

WebTargetSpec decodeValue(const coding::Reader& reader, std::type_identity<WebTargetSpec>) {
  WebTargetSpec target;
  target.selector = reader.decodeOptional<std::string>("selector");
  target.viewportSize = coding::readWireSize(reader["viewportSize"]);
  if (const std::optional<coding::Reader> scroll = reader.optional("scrollOffset")) {
    target.scrollOffset = coding::readWirePoint(*scroll);
  }
  target.initialRectInViewport = coding::readWireRect(reader["initialRectInViewport"]);
  if (const std::optional<coding::Reader> crop = reader.optional("cropOffsetInElement")) {
    target.cropOffsetInElement = coding::readWireRect(*crop);
  }
  target.fallback = reader.decodeOptional<WebElementHint>("fallback");
  return target;
}

}  // namespace zelvora
