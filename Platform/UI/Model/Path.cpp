#include "Platform/UI/Model/Path.hpp"

#include <algorithm>
#include <numbers>

namespace zelvora::ui {

Path Path::roundedRect(const Rect& rect, double radius) {
  const auto r = std::clamp(radius, 0.0, std::min(rect.width(), rect.height()) / 2);
  const double pi = std::numbers::pi;
  Path path;
  path.move({rect.minX() + r, rect.minY()});
  path.line({rect.maxX() - r, rect.minY()});
  path.arc({rect.maxX() - r, rect.minY() + r}, r, -pi / 2, 0, false);
  path.line({rect.maxX(), rect.maxY() - r});
  path.arc({rect.maxX() - r, rect.maxY() - r}, r, 0, pi / 2, false);
  path.line({rect.minX() + r, rect.maxY()});
  path.arc({rect.minX() + r, rect.maxY() - r}, r, pi / 2, pi, false);
  path.line({rect.minX(), rect.minY() + r});
  path.arc({rect.minX() + r, rect.minY() + r}, r, pi, 3 * pi / 2, false);
  path.close();
  return path;
}

Path Path::ellipse(const Rect& rect) {
  // Our ellipses are circles in practice (dots, badges): one arc around the centre.
  Path path;
  const double radius = std::min(rect.width(), rect.height()) / 2;
  path.move({rect.midX() + radius, rect.midY()});
  path.arc({rect.midX(), rect.midY()}, radius, 0, 2 * std::numbers::pi, false);
  path.close();
  return path;
}

}  // namespace zelvora::ui
