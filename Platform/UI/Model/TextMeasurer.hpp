// TextMeasurer: the size a text takes in a font, optionally wrapped at a width, and the chrome a
// pop-up button adds around its title. The Qt backend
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
  // What a pop-up button adds to the width of its title in `font` (bezel, margins, arrows), as the
  // toolkit draws it; none when the measurer does not know, and the layout's own chrome counts.
  virtual std::optional<double> popUpChromeWidth(const FontSpec& font) const {
    (void)font;
    return std::nullopt;
  }
};

}  // namespace zelvora::ui
