// TextMeasurer: the size a text takes in a font, optionally wrapped at a width. The Qt backend
// measures with the real fonts; tests use the fixed-advance measurer, so logic never depends on a
// toolkit's widths. Main actor only.
#pragma once

#include <optional>
#include <string_view>

#include "Platform/Geometry/Point.hpp"
#include "Platform/UI/Model/Font.hpp"

namespace zelvora::ui {

class TextMeasurer {
 public:
  virtual ~TextMeasurer() = default;
  virtual Size size(std::string_view utf8, const FontSpec& font, std::optional<double> maxWidth = std::nullopt) const = 0;
};

}  // namespace zelvora::ui
