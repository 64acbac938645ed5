// SymbolCatalog: named symbol images at a point size and weight. An unknown name gives none.
// NamedSymbolCatalog is the headless one: it knows a set of names and gives template placeholders
// of the right size (the Qt backend renders our own drawings of the same names). Main actor only.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Platform/UI/Model/Font.hpp"
#include "Platform/UI/Model/Image.hpp"

namespace zelvora::ui {

struct SymbolConfiguration {
  double pointSize = 13;
  FontWeight weight = FontWeight::regular;
  friend bool operator==(const SymbolConfiguration&, const SymbolConfiguration&) = default;
};

// The file that holds a symbol's drawing in a symbol set: its name and ".svg", except for the few
// names the set keeps under a file name of its own.
std::string symbolFileName(const std::string& name);

class SymbolCatalog {
 public:
  virtual ~SymbolCatalog() = default;
  virtual std::optional<ImageRef> image(const std::string& name, const SymbolConfiguration& configuration) const = 0;
};

class NamedSymbolCatalog final : public SymbolCatalog {
 public:
  NamedSymbolCatalog() = default;
  explicit NamedSymbolCatalog(const std::vector<std::string>& names) { add(names); }
  void add(const std::vector<std::string>& names) { names_.insert(names.begin(), names.end()); }
  bool contains(const std::string& name) const { return names_.contains(name); }

  // A square template image of the point size, named after the symbol.
  std::optional<ImageRef> image(const std::string& name, const SymbolConfiguration& configuration) const override;

 private:
  std::set<std::string> names_;
};

}  // namespace zelvora::ui
