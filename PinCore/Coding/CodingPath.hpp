// CodingPath: where in a JSON document a value sits, as the keys and array positions that lead
// to it from the root. Carried by coding errors so that a failure names its place. Any thread.
#pragma once

#include <cstddef>
#include <string>
#include <variant>
#include <vector>

namespace zelvora {

// A key of an object, or a position in an array.
using CodingKey = std::variant<std::string, std::size_t>;

struct CodingPath {
  std::vector<CodingKey> keys;

  CodingPath appending(CodingKey key) const;
  // "mode.docked._0.edge", "pins[2].title"; the empty text for the root.
  std::string text() const;

  friend bool operator==(const CodingPath&, const CodingPath&) = default;
};

}  // namespace zelvora
