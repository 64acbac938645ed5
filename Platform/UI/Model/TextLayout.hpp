// TextLayout: text as the declarative layout shows it: measured through the interface's text
// measurer (wrapped at a width, limited to a number of lines) and cut with "…" where it does not
// fit. Measurements are kept between layout passes, so a body laid out again measures only the
// texts that changed. Main actor only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "Platform/UI/Model/TextMeasurer.hpp"

namespace zelvora::ui {

// How a text is laid out in a width.
struct TextBox {
  Size size;
  int lineCount = 0;
  bool truncated = false;  // the text shown is shorter than the text
};

class TextLayout {
 public:
  explicit TextLayout(const TextMeasurer& measurer) : measurer_(measurer) {}

  // The text's box in `width` (none: unwrapped), at most `lineLimit` lines when set. The box is
  // never wider than the width given.
  TextBox box(std::string_view text, const FontSpec& font, std::optional<double> width, std::optional<int> lineLimit);
  // The text as shown in that box: the longest beginning that fits, followed by "…", when the
  // whole text does not.
  std::string shown(std::string_view text, const FontSpec& font, std::optional<double> width,
                    std::optional<int> lineLimit);
  double lineHeight(const FontSpec& font);

  // A layout pass begins: measurements not used since the previous pass began are dropped, so the
  // cache holds what the body shows now, not every text it ever showed.
  void beginPass();

 private:
  struct Key {
    std::string text;
    double size;
    int weight;
    int design;
    double width;  // -1: unwrapped
    friend bool operator==(const Key&, const Key&) = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& key) const;
  };
  struct Entry {
    Size size;
    std::uint64_t pass = 0;
  };

  Size measure(std::string_view text, const FontSpec& font, std::optional<double> width);
  bool fits(std::string_view text, const FontSpec& font, std::optional<double> width, int maxLines);

  const TextMeasurer& measurer_;
  std::unordered_map<Key, Entry, KeyHash> cache_;
  std::uint64_t pass_ = 0;
};

}  // namespace zelvora::ui
