// What the interface tests compare colours by: a token resolved in the default light context; a
// colour that is not set resolves to an impossible value, so it never equals one that is.
#pragma once

#include <optional>

#include "Platform/UI/Model/UiColor.hpp"

namespace zelvora::testing {

inline ui::Color resolved(const std::optional<ui::UiColor>& color) {
  return color ? color->resolved(ui::ColorContext{}) : ui::Color{-1, -1, -1, -1};
}

}  // namespace zelvora::testing
