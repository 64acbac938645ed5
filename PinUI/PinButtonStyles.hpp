// The push-button looks of the declarative windows: a style is a function from a button's
// configuration (its label, action, role, and the hover and press state it keeps) and the
// environment (enabled, Reduce Motion) to the button's node. pinButtonStyle() chooses the look by
// variant and size: the compact bordered styles, the system's bordered styles at the large control
// size, the destructive style and the two link styles. Node builders; main actor only.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "PinUI/PinInteraction.hpp"
#include "Platform/UI/Model/DeclarativeHost.hpp"
#include "Platform/UI/Model/ViewNode.hpp"

namespace zelvora {

enum class PinButtonVariant { primary, secondary, destructive, link };

enum class PinButtonSize { regular, large };

// What a button is for, as its owner declares it; the looks here read none of it, the button keeps
// it for whoever does.
enum class PinButtonRole { cancel, destructive };

// What a style is given at each render.
struct PinButtonConfiguration {
  ui::ViewNode label = {};
  std::function<void()> trigger = {};
  std::optional<PinButtonRole> role = {};
  // The hover and press state the button keeps; press is what the looks call "pressed".
  PinInteraction interaction = {};

  // A button whose label is the text `title`.
  static PinButtonConfiguration titled(std::string title, std::function<void()> action, PinInteraction interaction = {});
};

// The link look: body font in the accent colour, 4 pt of clickable padding on either side, dimmed
// while disabled (0.45), pressed (0.6) or hovered (0.8), in that order of precedence; hover changes
// fade over PinMotion::fast(), or at once under Reduce Motion.
struct PinLinkButtonStyle {
  ui::ViewNode makeBody(PinButtonConfiguration configuration, const ui::DeclarativeEnvironment& environment) const;
};

// The link look in the callout font and the secondary text colour.
struct PinSubtleLinkButtonStyle {
  ui::ViewNode makeBody(PinButtonConfiguration configuration, const ui::DeclarativeEnvironment& environment) const;
};

// A compact bordered button at the regular control size: its label padded 3 pt above and below and
// 2 pt at the sides, 6 pt corners; prominent, plain bordered, or bordered with a red label.
struct PinSizedButtonStyle {
  enum class Kind { bordered, prominent, destructive };
  Kind kind;

  ui::ViewNode makeBody(PinButtonConfiguration configuration, const ui::DeclarativeEnvironment& environment) const;
};

// The system's bordered button with a red label, at whatever control size its container sets.
struct PinDestructiveButtonStyle {
  ui::ViewNode makeBody(PinButtonConfiguration configuration, const ui::DeclarativeEnvironment& environment) const;
};

// Chooses the style by variant and size (see pinButtonStyle).
struct PinButtonModifier {
  PinButtonVariant variant;
  PinButtonSize size;

  ui::ViewNode body(PinButtonConfiguration configuration, const ui::DeclarativeEnvironment& environment) const;
};

// How the windows style their push buttons: regular sizes take the compact styles (primary
// prominent, secondary bordered, destructive red) and the link at the regular control size; large
// ones the system's bordered-prominent, bordered and destructive styles and the link, all at the
// large control size.
ui::ViewNode pinButtonStyle(PinButtonConfiguration configuration, PinButtonVariant variant, PinButtonSize size,
                            const ui::DeclarativeEnvironment& environment);

namespace detail {
// The label with `font` and `foreground` given to it and to every node inside it that sets none of
// its own, as a container's font and colour reach what it holds.
ui::ViewNode labelWithLook(ui::ViewNode label, std::optional<ui::FontSpec> font, std::optional<ui::UiColor> foreground);
// A button node running `trigger`, whose label is `label`; titled by the label's text, so that it
// is found and read aloud by it.
ui::ViewNode buttonAround(ui::ViewNode label, std::function<void()> trigger, ui::ButtonStyle style);
// The animation of a hover change: PinMotion::fast(), none under Reduce Motion; and the value that
// starts it.
std::optional<ui::DeclarativeAnimation> hoverAnimation(const ui::DeclarativeEnvironment& environment);
const char* hoverValue(bool hovered);
}  // namespace detail

}  // namespace zelvora
