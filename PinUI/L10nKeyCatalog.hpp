// The catalogue of every text key with the kinds of its arguments, as L10nKeys.txt lists them.
// Constant; any thread. The tables' check and the accessors' check read it.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "PinUI/TextFormat.hpp"

namespace zelvora {

struct L10nKeySpec {
  std::string_view key;
  std::size_t argumentCount = 0;
  std::array<FormatArgumentKind, 2> arguments{};  // the first argumentCount are used, in order
};

std::span<const L10nKeySpec> l10nKeyCatalog();

}  // namespace zelvora
