#include "Platform/UI/Model/Image.hpp"

#include <algorithm>
#include <cmath>

namespace zelvora::ui {

std::shared_ptr<const Image> Image::drawing(Size size, std::function<void(Canvas&, const Rect&)> handler) {
  auto image = std::make_shared<Image>();
  image->drawingHandler = std::move(handler);
  image->pointSize = size;
  return image;
}

Image Image::withPixelsOf(int width, int height) const {
  Image result;
  result.pixelWidth = width;
  result.pixelHeight = height;
  result.scale = scale;
  result.isTemplate = isTemplate;
  result.name = name;
  result.rgba.assign(static_cast<std::size_t>(width) * height * 4, 0);
  return result;
}

std::optional<Image> Image::cropped(const Rect& pixelRect) const {
  const auto rect = pixelRect.integral();
  if (rect.isEmpty() || rect.minX() < 0 || rect.minY() < 0 || rect.maxX() > pixelWidth || rect.maxY() > pixelHeight) {
    return std::nullopt;
  }
  Image result = withPixelsOf(static_cast<int>(rect.width()), static_cast<int>(rect.height()));
  result.rgba.clear();
  result.rgba.reserve(static_cast<std::size_t>(result.pixelWidth) * result.pixelHeight * 4);
  for (int row = 0; row < result.pixelHeight; ++row) {
    const auto start = (static_cast<std::size_t>(rect.minY() + row) * pixelWidth + static_cast<std::size_t>(rect.minX())) * 4;
    result.rgba.insert(result.rgba.end(), rgba.begin() + static_cast<std::ptrdiff_t>(start),
                       rgba.begin() + static_cast<std::ptrdiff_t>(start + static_cast<std::size_t>(result.pixelWidth) * 4));
  }
  return result;
}

Image Image::scaledTo(int width, int height) const {
  width = std::max(1, width);
  height = std::max(1, height);
  Image result = withPixelsOf(width, height);
  if (pixelWidth <= 0 || pixelHeight <= 0 || rgba.empty()) return result;
  for (int y = 0; y < height; ++y) {
    const int sourceY = std::min(pixelHeight - 1, y * pixelHeight / height);
    for (int x = 0; x < width; ++x) {
      const int sourceX = std::min(pixelWidth - 1, x * pixelWidth / width);
      const auto from = (static_cast<std::size_t>(sourceY) * pixelWidth + sourceX) * 4;
      const auto to = (static_cast<std::size_t>(y) * width + x) * 4;
      std::copy_n(rgba.begin() + static_cast<std::ptrdiff_t>(from), 4, result.rgba.begin() + static_cast<std::ptrdiff_t>(to));
    }
  }
  return result;
}

}  // namespace zelvora::ui
