#include "Platform/UI/Model/TextLayout.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace zelvora::ui {

namespace {

constexpr std::string_view kEllipsis = "\u2026";
constexpr double kWidthTolerance = 1e-6;

// Byte offsets where a UTF-8 code point starts, after the first; the ends of the beginnings a
// text may be cut to.
std::vector<std::size_t> cutPoints(std::string_view text) {
  std::vector<std::size_t> points;
  for (std::size_t index = 1; index < text.size(); ++index) {
    if ((static_cast<unsigned char>(text[index]) & 0xC0) != 0x80) points.push_back(index);
  }
  return points;
}

bool isBounded(std::optional<double> width) { return width && std::isfinite(*width); }

}  // namespace

std::size_t TextLayout::KeyHash::operator()(const KeyView& key) const {
  std::size_t hash = std::hash<std::string_view>{}(key.text);
  const auto mix = [&hash](std::size_t value) { hash ^= value + 0x9e3779b97f4a7c15ULL + (hash << 6) + (hash >> 2); };
  mix(std::hash<double>{}(key.size));
  mix(std::hash<int>{}(key.weight));
  mix(std::hash<int>{}(key.design));
  mix(std::hash<double>{}(key.tracking));
  mix(std::hash<double>{}(key.width));
  return hash;
}

void TextLayout::beginPass() {
  ++pass_;
  std::erase_if(cache_, [this](const auto& entry) { return entry.second.pass + 1 < pass_; });
}

Size TextLayout::measure(std::string_view text, const FontSpec& font, std::optional<double> width) {
  if (isBounded(width)) {
    // A text offered the width it measures unwrapped keeps one line, whatever rounding the sum of
    // its advances had.
    const Size unwrapped = measure(text, font, std::nullopt);
    if (unwrapped.width <= *width + kWidthTolerance) return unwrapped;
    width = *width + kWidthTolerance;
  }
  const KeyView key{text, font.size, font.weight ? static_cast<int>(*font.weight) : -1, static_cast<int>(font.design),
                    font.tracking, isBounded(width) ? *width : -1.0};
  const auto found = cache_.find(key);
  if (found != cache_.end()) {
    found->second.pass = pass_;
    return found->second.size;
  }
  const Size size = measurer_.size(text, font, isBounded(width) ? width : std::nullopt);
  cache_.emplace(Key{std::string(text), key.size, key.weight, key.design, key.tracking, key.width}, Entry{size, pass_});
  return size;
}

double TextLayout::lineHeight(const FontSpec& font) { return measure("X", font, std::nullopt).height; }

TextBox TextLayout::box(std::string_view text, const FontSpec& font, std::optional<double> width,
                        std::optional<int> lineLimit) {
  const double line = lineHeight(font);
  const Size wrapped = measure(text, font, width);
  TextBox box;
  box.lineCount = line > 0 ? std::max(1, static_cast<int>(std::lround(wrapped.height / line))) : 1;
  box.size = wrapped;
  if (lineLimit && box.lineCount > std::max(1, *lineLimit)) {
    box.lineCount = std::max(1, *lineLimit);
    box.size.height = box.lineCount * line;
    box.truncated = true;
    // The cut text fills the width it was given (one line: as far as it reaches).
    if (box.lineCount == 1) box.size.width = measure(shown(text, font, width, lineLimit), font, std::nullopt).width;
  }
  if (isBounded(width) && box.size.width > *width) {
    box.size.width = *width;
    box.truncated = true;
  }
  return box;
}

bool TextLayout::fits(std::string_view text, const FontSpec& font, std::optional<double> width, int maxLines) {
  const Size size = measure(text, font, width);
  const double line = lineHeight(font);
  return size.height <= maxLines * line + line / 2 && (!isBounded(width) || size.width <= *width + kWidthTolerance);
}

std::string TextLayout::shown(std::string_view text, const FontSpec& font, std::optional<double> width,
                              std::optional<int> lineLimit) {
  const int maxLines = lineLimit ? std::max(1, *lineLimit) : std::numeric_limits<int>::max() / 2;
  if (fits(text, font, width, maxLines)) return std::string(text);
  // The longest beginning that fits with the ellipsis: fitting only shrinks as the beginning grows.
  const auto points = cutPoints(text);
  std::size_t low = 0;
  std::size_t high = points.size();
  std::string best(kEllipsis);
  while (low < high) {
    const std::size_t middle = (low + high) / 2;
    std::string candidate(text.substr(0, points[middle]));
    candidate += kEllipsis;
    if (fits(candidate, font, width, maxLines)) {
      best = std::move(candidate);
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return best;
}

}  // namespace zelvora::ui
