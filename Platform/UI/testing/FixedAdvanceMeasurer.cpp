#include "Platform/UI/testing/FixedAdvanceMeasurer.hpp"

#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace zelvora::ui::testing {

namespace {

// The advance of each grapheme cluster of one line, in font-size units.
std::vector<double> clusterAdvances(const icu::UnicodeString& line) {
  std::vector<double> advances;
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::BreakIterator> clusters(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
  if (U_FAILURE(status) || !clusters) return advances;
  clusters->setText(line);
  for (int32_t start = clusters->first(), end = clusters->next(); end != icu::BreakIterator::DONE;
       start = end, end = clusters->next()) {
    const UChar32 first = line.char32At(start);
    const auto width = u_getIntPropertyValue(first, UCHAR_EAST_ASIAN_WIDTH);
    const bool wide = width == U_EA_WIDE || width == U_EA_FULLWIDTH;
    advances.push_back(wide ? FixedAdvanceMeasurer::wideAdvanceShare : FixedAdvanceMeasurer::advanceShare);
  }
  return advances;
}

}  // namespace

Size FixedAdvanceMeasurer::size(std::string_view utf8, const FontSpec& font, std::optional<double> maxWidth) const {
  const auto text = icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
  double widest = 0;
  int lines = 0;
  int32_t lineStart = 0;
  while (true) {
    const int32_t newline = text.indexOf(u'\n', lineStart);
    const int32_t lineEnd = newline < 0 ? text.length() : newline;
    icu::UnicodeString line(text, lineStart, lineEnd - lineStart);
    double width = 0;
    ++lines;
    for (double share : clusterAdvances(line)) {
      const double advance = share * font.size + font.tracking;
      if (maxWidth && width > 0 && width + advance > *maxWidth) {
        widest = std::max(widest, width);
        width = 0;
        ++lines;
      }
      width += advance;
    }
    widest = std::max(widest, width);
    if (newline < 0) break;
    lineStart = newline + 1;
  }
  return {widest, lines * lineHeightShare * font.size};
}

}  // namespace zelvora::ui::testing
