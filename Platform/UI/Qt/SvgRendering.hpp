// Pictures from Qt to the interface model: an SVG drawing rendered into a square of pixels, and a
// decoded QImage as a model image. Plain functions; any thread (they paint into images only).
#pragma once

#include <QImage>
#include <optional>
#include <string>

#include "Platform/UI/Model/Image.hpp"

namespace zelvora::ui::qt {

// The drawing in the SVG file at `path`, scaled into `side` x `side` pixels on transparency; none
// when the file is missing or not a drawing.
std::optional<QImage> renderSvg(const std::string& path, int side);
// The image's pixels as a model image of scale 1 (straight alpha); none for a null image.
std::optional<Image> fromQImage(const QImage& pixels);

}  // namespace zelvora::ui::qt
