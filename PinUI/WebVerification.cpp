#include "PinUI/WebVerification.hpp"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "PinUI/WebLayoutMessage.hpp"

namespace zelvora {
namespace {

std::optional<Rect> rectangle(const nlohmann::json& body, const char* key) {
  const auto found = body.find(key);
  if (found == body.end()) return std::nullopt;
  // An endless width would pass "positive" and size the window: only finite numbers count.
  const auto rect = WebLayoutMessage::reportedRect(*found);
  if (!rect || rect->size.width <= 0 || rect->size.height <= 0) return std::nullopt;
  return rect;
}

std::vector<WebVerification::VerticalSpan> spans(const nlohmann::json& body) {
  std::vector<WebVerification::VerticalSpan> found;
  const auto context = body.find("context");
  if (context == body.end() || !context->is_array()) return found;
  for (const auto& entry : *context) {
    const auto top = WebLayoutMessage::finiteNumber(entry, "top");
    const auto bottom = WebLayoutMessage::finiteNumber(entry, "bottom");
    if (top && bottom && *top < *bottom) found.push_back({*top, *bottom});
  }
  return found;
}

}  // namespace

WebVerification WebVerification::parse(const nlohmann::json& body) {
  WebVerification parsed;
  if (!body.is_object()) return parsed;
  parsed.widget = rectangle(body, "widget");
  parsed.anchor = rectangle(body, "anchor");
  parsed.context = spans(body);
  const auto automatic = body.find("automatic");
  parsed.isAutomatic = automatic != body.end() && automatic->is_boolean() && automatic->get<bool>();
  return parsed;
}

Size WebVerification::windowSize(Size normalContentSize, double zoom, Size viewport) const {
  const double scale = std::max(zoom, minimumZoom);
  double width = scale * normalContentSize.width;
  double minimumHeight = unknownMinSize.height;
  if (widget) {
    width = std::max(width, widget->width() + inset.left + inset.right);
    minimumHeight = widget->height() + inset.top + inset.bottom;
  } else {
    width = std::max(width, unknownMinSize.width);
  }
  const double height = std::max(minimumHeight, scale * normalContentSize.height);
  return {std::round(std::min(width, viewport.width)), std::round(std::min(height, viewport.height))};
}

double WebVerification::regionTop(double availableHeight) const {
  std::vector<VerticalSpan> above;
  for (const auto& span : context) {
    // Content ending more than a point into the widget belongs below it.
    if (span.bottom <= widget->minY() + 1) above.push_back(span);
  }
  std::stable_sort(above.begin(), above.end(),
                   [](const VerticalSpan& left, const VerticalSpan& right) { return left.top < right.top; });
  if (above.empty()) {
    const double spare = availableHeight - widget->height();
    return spare > 0 ? widget->minY() - inset.top - spare / 2 : widget->minY() - inset.top;
  }
  // The highest span whose top still fits with the widget below it starts the region, never
  // cutting into the span before it.
  if (availableHeight >= widget->maxY() - above.front().top) return above.front().top - inset.top;
  for (std::size_t index = 1; index < above.size(); ++index) {
    if (availableHeight >= widget->maxY() - above[index].top) {
      return std::max(above[index - 1].bottom, above[index].top - inset.top);
    }
  }
  return std::max(above.back().bottom, widget->minY() - inset.top);
}

Rect WebVerification::region(Size windowSize, Size viewport) const {
  double x = 0;
  double y = 0;
  if (widget) {
    y = regionTop(windowSize.height - inset.top - inset.bottom);
    x = widget->midX() - windowSize.width / 2;
  } else if (anchor) {
    x = anchor->minX();
    y = anchor->minY();
  } else {
    x = (viewport.width - windowSize.width) / 2;
  }
  x = std::min(std::max(viewport.width - windowSize.width, 0.0), std::max(x, 0.0));
  y = std::min(std::max(viewport.height - windowSize.height, 0.0), std::max(y, 0.0));
  return {x, y, windowSize.width, windowSize.height};
}

std::string_view WebVerification::message() const {
  if (isAutomatic) return "verification.automatic";
  if (widget) return "verification.widget";
  return "verification.hidden";
}

}  // namespace zelvora
