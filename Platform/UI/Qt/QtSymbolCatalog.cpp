#include "Platform/UI/Qt/QtSymbolCatalog.hpp"

#include <algorithm>
#include <cmath>

#include "Platform/UI/Qt/SvgRendering.hpp"

namespace zelvora::ui::qt {

std::optional<ImageRef> QtSymbolCatalog::image(const std::string& name, const SymbolConfiguration& configuration) const {
  // A name is a file name inside the set, never a path out of it.
  if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos) return std::nullopt;
  const int side = std::max(1, static_cast<int>(std::lround(configuration.pointSize)));
  const auto key = std::make_pair(name, side);
  if (const auto found = rendered_.find(key); found != rendered_.end()) return found->second;

  const auto pixels = renderSvg((directory_ / symbolFileName(name)).string(), side);
  if (!pixels) return std::nullopt;
  auto image = std::make_shared<Image>(*fromQImage(*pixels));
  image->isTemplate = true;
  image->name = name;
  ImageRef result = std::move(image);
  rendered_.emplace(key, result);
  return result;
}

}  // namespace zelvora::ui::qt
