// FixedAdvanceMeasurer: the text measurer of tests: every grapheme cluster advances 0.55 x the font
// size (1.0 x for wide East Asian characters) plus the font's tracking, a line is 1.2 x the size
// high, lines break at "\n" and, given a width, before the grapheme that would pass it. Test thread
// only.
#pragma once

#include "Platform/UI/Model/TextMeasurer.hpp"

namespace zelvora::ui::testing {

class FixedAdvanceMeasurer final : public TextMeasurer {
 public:
  static constexpr double advanceShare = 0.55;
  static constexpr double wideAdvanceShare = 1.0;
  static constexpr double lineHeightShare = 1.2;

  Size size(std::string_view utf8, const FontSpec& font, std::optional<double> maxWidth = std::nullopt) const override;
};

}  // namespace zelvora::ui::testing
