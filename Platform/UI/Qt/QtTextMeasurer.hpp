// QtTextMeasurer: text sizes from the real fonts (QFontMetricsF), wrapped at a width when one is
// given. GUI thread (the main actor) only.
#pragma once

#include "Platform/UI/Model/TextMeasurer.hpp"

namespace zelvora::ui::qt {

class QtTextMeasurer final : public TextMeasurer {
 public:
  Size size(std::string_view utf8, const FontSpec& font, std::optional<double> maxWidth = std::nullopt) const override;
  // What the style's combo box adds around a title (frame, margins, arrow).
  std::optional<double> popUpChromeWidth(const FontSpec& font) const override;
};

}  // namespace zelvora::ui::qt
