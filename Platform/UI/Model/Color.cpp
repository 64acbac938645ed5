#include "Platform/UI/Model/Color.hpp"

namespace zelvora::ui {

std::optional<Color> Color::blended(double fraction, const Color& other) const {
  if (!(fraction >= 0 && fraction <= 1)) return std::nullopt;
  const auto mix = [&](double a, double b) { return a + (b - a) * fraction; };
  return Color{mix(red, other.red), mix(green, other.green), mix(blue, other.blue), mix(alpha, other.alpha)};
}

}  // namespace zelvora::ui
