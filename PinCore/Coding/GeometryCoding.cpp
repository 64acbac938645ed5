#include "PinCore/Coding/GeometryCoding.hpp"

#include "PinCore/Coding/Reader.hpp"

#include <string>
#include <utility>

namespace zelvora::coding {
namespace {

std::pair<Reader, Reader> firstTwo(const Reader& reader) {
  std::vector<Reader> elements = reader.elements();
  if (elements.size() < 2) {
    reader.fail(DecodingErrorKind::valueNotFound,
                "Expected two elements but found " + std::to_string(elements.size()) + ".");
  }
  return {std::move(elements[0]), std::move(elements[1])};
}

}  // namespace

nlohmann::json pointArray(const Point& point) { return nlohmann::json::array({point.x, point.y}); }

nlohmann::json sizeArray(const Size& size) { return nlohmann::json::array({size.width, size.height}); }

nlohmann::json rectArray(const Rect& rect) { return nlohmann::json::array({pointArray(rect.origin), sizeArray(rect.size)}); }

Point readPointArray(const Reader& reader) {
  const auto [x, y] = firstTwo(reader);
  return Point{x.number(), y.number()};
}

Size readSizeArray(const Reader& reader) {
  const auto [width, height] = firstTwo(reader);
  return Size{width.number(), height.number()};
}

Rect readRectArray(const Reader& reader) {
  const auto [origin, size] = firstTwo(reader);
  return Rect(readPointArray(origin), readSizeArray(size));
}

}  // namespace zelvora::coding
