// QtSymbolCatalog: the interface's named symbols drawn from our own SVG set, one file a name
// (<directory>/<name>.svg), rendered at the asked point size as template images; a name with no
// drawing gives none. Weights are not drawn differently (the set has one stroke weight). Renders
// are kept per name and size. GUI thread (the main actor) only.
#pragma once

#include <filesystem>
#include <map>
#include <utility>

#include "Platform/UI/Model/Symbols.hpp"

namespace zelvora::ui::qt {

class QtSymbolCatalog final : public SymbolCatalog {
 public:
  explicit QtSymbolCatalog(std::filesystem::path directory) : directory_(std::move(directory)) {}

  std::optional<ImageRef> image(const std::string& name, const SymbolConfiguration& configuration) const override;

 private:
  std::filesystem::path directory_;
  mutable std::map<std::pair<std::string, int>, ImageRef> rendered_;
};

}  // namespace zelvora::ui::qt
