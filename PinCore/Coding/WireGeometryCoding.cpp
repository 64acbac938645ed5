#include "PinCore/Coding/WireGeometryCoding.hpp"

#include "PinCore/Coding/Reader.hpp"

namespace zelvora::coding {

nlohmann::json wirePoint(const Point& point) { return {{"x", point.x}, {"y", point.y}}; }

nlohmann::json wireSize(const Size& size) { return {{"width", size.width}, {"height", size.height}}; }

nlohmann::json wireRect(const Rect& rect) {
  // Writing the stored origin with the absolute size would move a rectangle with a negative side:
  // (10, 20, -30, 40) spans x 10 down to -20, and must come back as (-20, 20, 30, 40).
  const Rect standard = rect.standardized();
  return {{"x", standard.origin.x},
          {"y", standard.origin.y},
          {"width", standard.size.width},
          {"height", standard.size.height}};
}

Point readWirePoint(const Reader& reader) {
  const double x = reader.decode<double>("x");
  return Point{x, reader.decode<double>("y")};
}

Size readWireSize(const Reader& reader) {
  const double width = reader.decode<double>("width");
  return Size{width, reader.decode<double>("height")};
}

Rect readWireRect(const Reader& reader) {
  const double x = reader.decode<double>("x");
  const double y = reader.decode<double>("y");
  const double width = reader.decode<double>("width");
  return Rect(x, y, width, reader.decode<double>("height"));
}

}  // namespace zelvora::coding
