#include "Platform/UI/Qt/QtSymbolCatalog.hpp"

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace zelvora::ui::qt {

std::optional<ImageRef> QtSymbolCatalog::image(const std::string& name, const SymbolConfiguration& configuration) const {
  // A name is a file name inside the set, never a path out of it.
  if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos) return std::nullopt;
  const int side = std::max(1, static_cast<int>(std::lround(configuration.pointSize)));
  const auto key = std::make_pair(name, side);
  if (const auto found = rendered_.find(key); found != rendered_.end()) return found->second;

  const auto file = directory_ / symbolFileName(name);
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) return std::nullopt;
  QSvgRenderer renderer(QString::fromStdString(file.string()));
  if (!renderer.isValid()) return std::nullopt;
  QImage pixels(side, side, QImage::Format_RGBA8888);
  pixels.fill(Qt::transparent);
  {
    QPainter painter(&pixels);
    renderer.render(&painter, QRectF(0, 0, side, side));
  }
  auto image = std::make_shared<Image>();
  image->pixelWidth = side;
  image->pixelHeight = side;
  image->isTemplate = true;
  image->name = name;
  image->rgba.resize(static_cast<std::size_t>(side) * side * 4);
  for (int row = 0; row < side; ++row) {
    std::memcpy(image->rgba.data() + static_cast<std::size_t>(row) * side * 4, pixels.constScanLine(row),
                static_cast<std::size_t>(side) * 4);
  }
  ImageRef result = std::move(image);
  rendered_.emplace(key, result);
  return result;
}

}  // namespace zelvora::ui::qt
