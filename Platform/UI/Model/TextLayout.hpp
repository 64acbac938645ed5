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

  const TextMeasurer& measurer() const { return measurer_; }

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
  // What a measurement depends on; looked up without copying the text.
  struct KeyView {
    std::string_view text;
    double size;
    int weight;
    int design;
    double tracking;
    double width;  // -1: unwrapped
    friend bool operator==(const KeyView&, const KeyView&) = default;
  };
  struct Key {
    std::string text;
    double size;
    int weight;
    int design;
    double tracking;
    double width;
    KeyView view() const { return {text, size, weight, design, tracking, width}; }
  };
  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(const KeyView& key) const;
    std::size_t operator()(const Key& key) const { return (*this)(key.view()); }
  };
  struct KeyEqual {
    using is_transparent = void;
    bool operator()(const Key& left, const Key& right) const { return left.view() == right.view(); }
    bool operator()(const KeyView& left, const Key& right) const { return left == right.view(); }
    bool operator()(const Key& left, const KeyView& right) const { return left.view() == right; }
  };
  struct Entry {
    Size size;
    std::uint64_t pass = 0;
  };

  Size measure(std::string_view text, const FontSpec& font, std::optional<double> width);
  bool fits(std::string_view text, const FontSpec& font, std::optional<double> width, int maxLines);

  const TextMeasurer& measurer_;
  std::unordered_map<Key, Entry, KeyHash, KeyEqual> cache_;
  std::uint64_t pass_ = 0;
};

}  // namespace zelvora::ui
