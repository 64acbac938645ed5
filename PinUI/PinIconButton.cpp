#include "PinUI/PinIconButton.hpp"

#include "PinUI/DesignTokens.hpp"
#include "PinUI/PinColors.hpp"
#include "PinUI/PinFonts.hpp"

namespace zelvora {

using namespace ui;

UiColor PinIconButtonStyle::backgroundColor(bool isPressed, bool isHovered, bool isEnabled) const {
  const bool hud = variant == PinIconButtonVariant::hud;
  if (!isEnabled) return UiColor::fixed(Color::clear());
  if (isPressed) return hud ? PinColor::hudPressFill() : PinColor::fillPress();
  if (isHovered) return hud ? PinColor::hudHoverFill() : PinColor::fillHover();
  return UiColor::fixed(Color::clear());
}

ViewNode PinIconButtonStyle::makeBody(PinButtonConfiguration configuration, const DeclarativeEnvironment& environment) const {
  const bool hud = variant == PinIconButtonVariant::hud;
  const bool enabled = environment.isEnabled;
  const PinInteraction& interaction = configuration.interaction;
  const bool pressedLook = isActive || interaction.isPressed;
  const bool hovered = interaction.isHovered;
  const FontSpec font = hud ? FontSpec{PinMetrics::toolbarIcon, FontWeight::medium} : PinFont::rowIconButton();
  UiColor foreground = PinColor::hudForeground();
  if (!hud) foreground = enabled && (pressedLook || hovered) ? PinColor::textPrimary() : PinColor::textSecondary();
  const double side = hud ? PinMetrics::hudIconButtonSize : PinMetrics::iconButtonSize;
  const auto animation = zelvora::detail::hoverAnimation(environment);
  const char* animationValue = zelvora::detail::hoverValue(hovered);
  // The symbol's colour moves with the circle's.
  auto label = zelvora::detail::labelWithLook(std::move(configuration.label), font, std::move(foreground))
                   .withAnimation(animation, animationValue);
  return zelvora::detail::buttonAround(std::move(label), std::move(configuration.trigger), ButtonStyle::plain)
      .withFrame({side, side})
      .withBackground(backgroundColor(pressedLook, hovered, enabled))
      .withClip(side / 2)
      .withContentShape(ShapeKind::circle)
      .withOpacity(enabled ? 1 : PinOpacity::disabledControl)
      .withOnHover(configuration.interaction.onHover)
      .withOnPress(configuration.interaction.onPress)
      .withAnimation(animation, animationValue)
      .withDisabled(!enabled);
}

ViewNode PinIconButton::body(const DeclarativeEnvironment& environment) const {
  PinButtonConfiguration configuration{SymbolImage(symbol), action, std::nullopt, interaction};
  return PinIconButtonStyle{variant, isActive}
      .makeBody(std::move(configuration), environment)
      .withHelp(label)
      .withAccessibilityLabel(label);
}

}  // namespace zelvora
