#include "PinUI/PinButtonStyles.hpp"

#include "PinUI/DesignTokens.hpp"
#include "PinUI/PinColors.hpp"
#include "PinUI/PinFonts.hpp"

namespace zelvora {

using namespace ui;

namespace detail {

ViewNode labelWithLook(ViewNode label, std::optional<FontSpec> font, std::optional<UiColor> foreground) {
  if (font && !label.font) label.font = font;
  if (foreground && !label.foreground) label.foreground = foreground;
  for (auto& child : label.children) child = labelWithLook(std::move(child), font, foreground);
  return label;
}

ViewNode buttonAround(ViewNode label, std::function<void()> trigger, ButtonStyle style) {
  auto button = Button(label.kind == NodeKind::text ? label.title : std::string(), std::move(trigger), style);
  button.children.push_back(std::move(label));
  return button;
}

std::optional<DeclarativeAnimation> hoverAnimation(const DeclarativeEnvironment& environment) {
  return PinMotion::resolved(PinMotion::fast(), environment.reduceMotion);
}

const char* hoverValue(bool hovered) { return hovered ? "hovered" : "idle"; }

}  // namespace detail

namespace {

double linkOpacity(bool enabled, const PinInteraction& interaction) {
  if (!enabled) return PinOpacity::disabledControl;
  if (interaction.isPressed) return PinOpacity::linkPress;
  if (interaction.isHovered) return PinOpacity::linkHover;
  return 1;
}

ViewNode linkBody(PinButtonConfiguration configuration, const DeclarativeEnvironment& environment, FontSpec font,
                  UiColor foreground) {
  const PinInteraction& interaction = configuration.interaction;
  const double opacity = linkOpacity(environment.isEnabled, interaction);
  const bool hovered = interaction.isHovered;
  auto label = zelvora::detail::labelWithLook(std::move(configuration.label), font, std::move(foreground));
  // The padding lies inside the button's frame, so it takes hovering and clicks too.
  return zelvora::detail::buttonAround(std::move(label), std::move(configuration.trigger), ButtonStyle::plain)
      .withPadding(EdgeInsets{0, PinSpacing::xxs, 0, PinSpacing::xxs})
      .withOpacity(opacity)
      .withOnHover(configuration.interaction.onHover)
      .withOnPress(configuration.interaction.onPress)
      .withAnimation(zelvora::detail::hoverAnimation(environment), zelvora::detail::hoverValue(hovered))
      .withDisabled(!environment.isEnabled);
}

// The label padded by `insets`, keeping padding of its own inside.
ViewNode padded(ViewNode label, EdgeInsets insets) {
  if (label.padding == EdgeInsets{}) return std::move(label).withPadding(insets);
  return ZStack({std::move(label)}).withPadding(insets);
}

// One of the system's bordered looks around the configuration's label; the prominent one shows its
// label on the accent colour.
ViewNode systemBordered(PinButtonConfiguration configuration, ButtonStyle style, std::optional<UiColor> labelColor,
                        const DeclarativeEnvironment& environment) {
  if (!labelColor && style == ButtonStyle::borderedProminent) labelColor = PinColor::onAccent();
  auto label = zelvora::detail::labelWithLook(std::move(configuration.label), std::nullopt, std::move(labelColor));
  return zelvora::detail::buttonAround(std::move(label), std::move(configuration.trigger), style)
      .withDisabled(!environment.isEnabled);
}

}  // namespace

PinButtonConfiguration PinButtonConfiguration::titled(std::string title, std::function<void()> action,
                                                      PinInteraction interaction) {
  return {Text(std::move(title)), std::move(action), std::nullopt, std::move(interaction)};
}

ViewNode PinLinkButtonStyle::makeBody(PinButtonConfiguration configuration, const DeclarativeEnvironment& environment) const {
  return linkBody(std::move(configuration), environment, PinFont::body(), PinColor::accent());
}

ViewNode PinSubtleLinkButtonStyle::makeBody(PinButtonConfiguration configuration,
                                            const DeclarativeEnvironment& environment) const {
  return linkBody(std::move(configuration), environment, PinFont::callout(), PinColor::textSecondary());
}

ViewNode PinSizedButtonStyle::makeBody(PinButtonConfiguration configuration, const DeclarativeEnvironment& environment) const {
  configuration.label = padded(std::move(configuration.label),
                               EdgeInsets::symmetric(PinMetrics::buttonLabelHorizontalPadding, PinMetrics::buttonLabelVerticalPadding));
  const ButtonStyle style = kind == Kind::prominent ? ButtonStyle::borderedProminent : ButtonStyle::bordered;
  std::optional<UiColor> labelColor;
  if (kind == Kind::destructive) labelColor = PinColor::lost();
  // Clipped to its rounded border shape, which the bezel takes as its own.
  return systemBordered(std::move(configuration), style, std::move(labelColor), environment)
      .withClip(PinRadius::sm)
      .withControlSize(ControlSize::regular);
}

ViewNode PinDestructiveButtonStyle::makeBody(PinButtonConfiguration configuration,
                                             const DeclarativeEnvironment& environment) const {
  return systemBordered(std::move(configuration), ButtonStyle::bordered, PinColor::lost(), environment);
}

ViewNode PinButtonModifier::body(PinButtonConfiguration configuration, const DeclarativeEnvironment& environment) const {
  const bool regular = size == PinButtonSize::regular;
  switch (variant) {
    case PinButtonVariant::primary:
      if (regular) return PinSizedButtonStyle{PinSizedButtonStyle::Kind::prominent}.makeBody(std::move(configuration), environment);
      return systemBordered(std::move(configuration), ButtonStyle::borderedProminent, std::nullopt, environment)
          .withControlSize(ControlSize::large);
    case PinButtonVariant::secondary:
      if (regular) return PinSizedButtonStyle{PinSizedButtonStyle::Kind::bordered}.makeBody(std::move(configuration), environment);
      return systemBordered(std::move(configuration), ButtonStyle::bordered, std::nullopt, environment)
          .withControlSize(ControlSize::large);
    case PinButtonVariant::destructive:
      if (regular) return PinSizedButtonStyle{PinSizedButtonStyle::Kind::destructive}.makeBody(std::move(configuration), environment);
      return PinDestructiveButtonStyle{}.makeBody(std::move(configuration), environment).withControlSize(ControlSize::large);
    case PinButtonVariant::link:
      break;
  }
  return PinLinkButtonStyle{}.makeBody(std::move(configuration), environment)
      .withControlSize(regular ? ControlSize::regular : ControlSize::large);
}

ViewNode pinButtonStyle(PinButtonConfiguration configuration, PinButtonVariant variant, PinButtonSize size,
                        const DeclarativeEnvironment& environment) {
  return PinButtonModifier{variant, size}.body(std::move(configuration), environment);
}

}  // namespace zelvora
