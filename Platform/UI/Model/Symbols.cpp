#include "Platform/UI/Model/Symbols.hpp"

#include <algorithm>
#include <cmath>

namespace zelvora::ui {

std::string symbolFileName(const std::string& name) {
  if (name == "puzzlepiece.extension") return "extension.puzzle.svg";
  return name + ".svg";
}

std::optional<ImageRef> NamedSymbolCatalog::image(const std::string& name, const SymbolConfiguration& configuration) const {
  if (!names_.contains(name)) return std::nullopt;
  const int side = std::max(1, static_cast<int>(std::lround(configuration.pointSize)));
  auto image = std::make_shared<Image>();
  image->pixelWidth = side;
  image->pixelHeight = side;
  image->isTemplate = true;
  image->name = name;
  image->rgba.assign(static_cast<std::size_t>(side) * side * 4, 0);
  return ImageRef(std::move(image));
}

}  // namespace zelvora::ui
