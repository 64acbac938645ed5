#include "Platform/UI/Model/FileIcons.hpp"

#include <memory>

namespace zelvora::ui {

namespace {

constexpr int kPlaceholderSide = 32;

}  // namespace

std::optional<ImageRef> PlaceholderFileIcons::icon(const std::string& path) const {
  auto image = std::make_shared<Image>();
  image->pixelWidth = kPlaceholderSide;
  image->pixelHeight = kPlaceholderSide;
  image->name = path;
  // Opaque mid grey: visible on light and dark backgrounds alike.
  image->rgba.assign(static_cast<std::size_t>(kPlaceholderSide) * kPlaceholderSide * 4, 0x80);
  for (std::size_t alpha = 3; alpha < image->rgba.size(); alpha += 4) image->rgba[alpha] = 0xff;
  return image;
}

}  // namespace zelvora::ui
