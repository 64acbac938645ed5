// UiColor: a colour as the interface's tokens hold it: a fixed sRGB colour, one of the system's
// named colours (whose values we own, per appearance), or a dynamic colour whose provider chooses
// by "is dark" every time it is resolved. Resolving needs the appearance drawn in and the accent
// colour. Shared, immutable value; main actor only.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "Platform/UI/Model/Appearance.hpp"
#include "Platform/UI/Model/Color.hpp"

namespace zelvora::ui {

enum class SystemColor {
  controlAccent,
  systemBlue,
  systemGreen,
  systemGray,
  systemOrange,
  systemRed,
  label,
  secondaryLabel,
  tertiaryLabel,
  windowBackground,
  textBackground,
  controlBackground,
  black,
  white,
};

// What resolving a colour depends on.
struct ColorContext {
  Appearance appearance;
  // The accent in sRGB; none when it has no sRGB form.
  std::optional<Color> accent = Color{0, 0.478, 1, 1};
};

// Our values of the system colours in one appearance; the accent comes from the context.
std::optional<Color> systemColorValue(SystemColor color, const ColorContext& context);

class UiColor {
 public:
  using Provider = std::function<UiColor(bool isDark)>;

  static UiColor fixed(Color color);
  static UiColor system(SystemColor color);
  // A colour chosen by the provider at every resolution, with "is dark" from the appearance's best
  // match among dark aqua and aqua (no match counts as light).
  static UiColor dynamic(Provider provider);
  // Computed from the context at every resolution (for colours made by blending others).
  static UiColor computed(std::function<std::optional<Color>(const ColorContext&)> compute);

  // The same colour with its alpha replaced, keeping how it adapts.
  UiColor withAlpha(double alpha) const;
  // The colour in sRGB in this context; none when it has no sRGB form.
  std::optional<Color> usingSRGB(const ColorContext& context) const;
  // The colour in this context; clear when it has no sRGB form.
  Color resolved(const ColorContext& context) const { return usingSRGB(context).value_or(Color::clear()); }
  bool isDynamic() const { return dynamic_; }

 private:
  using Resolve = std::function<std::optional<Color>(const ColorContext&)>;
  UiColor(std::shared_ptr<const Resolve> resolve, bool dynamic) : resolve_(std::move(resolve)), dynamic_(dynamic) {}
  std::shared_ptr<const Resolve> resolve_;
  bool dynamic_ = false;
};

}  // namespace zelvora::ui
