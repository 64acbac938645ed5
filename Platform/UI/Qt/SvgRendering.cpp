#include "Platform/UI/Qt/SvgRendering.hpp"

#include <QPainter>
#include <QSvgRenderer>
#include <cstring>
#include <filesystem>

namespace zelvora::ui::qt {

std::optional<QImage> renderSvg(const std::string& path, int side) {
  std::error_code error;
  if (side <= 0 || !std::filesystem::is_regular_file(path, error)) return std::nullopt;
  QSvgRenderer renderer(QString::fromStdString(path));
  if (!renderer.isValid()) return std::nullopt;
  QImage pixels(side, side, QImage::Format_RGBA8888);
  pixels.fill(Qt::transparent);
  {
    QPainter painter(&pixels);
    renderer.render(&painter, QRectF(0, 0, side, side));
  }
  return pixels;
}

std::optional<Image> fromQImage(const QImage& pixels) {
  if (pixels.isNull()) return std::nullopt;
  const QImage straight = pixels.convertToFormat(QImage::Format_RGBA8888);
  Image image;
  image.pixelWidth = straight.width();
  image.pixelHeight = straight.height();
  const auto rowBytes = static_cast<std::size_t>(image.pixelWidth) * 4;
  image.rgba.resize(rowBytes * image.pixelHeight);
  for (int row = 0; row < image.pixelHeight; ++row) {
    std::memcpy(image.rgba.data() + row * rowBytes, straight.constScanLine(row), rowBytes);
  }
  return image;
}

}  // namespace zelvora::ui::qt
