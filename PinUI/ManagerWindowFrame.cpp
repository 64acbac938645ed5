#include "PinUI/ManagerWindowFrame.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace zelvora {

std::optional<Rect> zoomFallbackFrame(const Rect& current, const Rect& zoomTarget, const Size& defaultSize,
                                      const Rect& visibleFrame) {
  const bool unchanged = std::abs(current.minX() - zoomTarget.minX()) < 1 &&
                         std::abs(current.minY() - zoomTarget.minY()) < 1 &&
                         std::abs(current.width() - zoomTarget.width()) < 1 &&
                         std::abs(current.height() - zoomTarget.height()) < 1;
  if (!unchanged) return std::nullopt;
  const double width = std::min(visibleFrame.width(), defaultSize.width);
  const double height = std::min(visibleFrame.height(), defaultSize.height);
  // std::round takes halves away from zero.
  const double x = std::round(visibleFrame.midX() - width * 0.5);
  const double y = std::round(visibleFrame.midY() - height * 0.5);
  return Rect{x, y, width, height};
}

Rect grownToMinimum(const Rect& frame, const Size& minimumSize) {
  const double width = std::max(frame.width(), minimumSize.width);
  const double height = std::max(frame.height(), minimumSize.height);
  if (width == frame.width() && height == frame.height()) return frame;
  return {frame.minX(), frame.maxY() - height, width, height};
}

std::string encodeWindowFrame(const Rect& frame) {
  char text[128];
  std::snprintf(text, sizeof text, "%.17g %.17g %.17g %.17g", frame.minX(), frame.minY(), frame.width(), frame.height());
  return text;
}

std::optional<Rect> decodeWindowFrame(const std::string& stored) {
  std::istringstream in(stored);
  in.imbue(std::locale::classic());
  double x = 0, y = 0, width = 0, height = 0;
  if (!(in >> x >> y >> width >> height)) return std::nullopt;
  in >> std::ws;
  if (!in.eof()) return std::nullopt;
  for (double value : {x, y, width, height}) {
    if (!std::isfinite(value)) return std::nullopt;
  }
  if (width <= 0 || height <= 0) return std::nullopt;
  return Rect{x, y, width, height};
}

}  // namespace zelvora
