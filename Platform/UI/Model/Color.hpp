// Color: a colour as sRGB components and alpha, each 0...1. Plain value, any thread.
#pragma once

#include <optional>

namespace zelvora::ui {

struct Color {
  double red = 0;
  double green = 0;
  double blue = 0;
  double alpha = 1;

  static constexpr Color clear() { return {0, 0, 0, 0}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color gray(double white, double alpha = 1) { return {white, white, white, alpha}; }

  constexpr Color withAlpha(double newAlpha) const { return {red, green, blue, newAlpha}; }
  // This colour moved toward `other` by `fraction` (0: this, 1: other), alpha included; none for a
  // fraction outside 0...1 or not a number.
  std::optional<Color> blended(double fraction, const Color& other) const;

  friend bool operator==(const Color&, const Color&) = default;
};

}  // namespace zelvora::ui
