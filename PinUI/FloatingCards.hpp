// Floating cards: the pieces of the guide cards that float beside another application's window or
// a pin: a panel that never takes focus, the popover backdrop, the card outline with its arrow and
// the round close button. The guides build the contents and place the panel. Main actor only.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "PinUI/L10n.hpp"
#include "Platform/UI/Model/Path.hpp"
#include "Platform/UI/Model/UiContext.hpp"
#include "Platform/UI/Model/ViewNode.hpp"
#include "Platform/UI/Model/VisualEffectView.hpp"

namespace zelvora {

struct PinFloatingPanel {
  PinFloatingPanel() = delete;
  // A borderless non-activating panel at the floating level that never becomes key or main: clicking
  // it leaves the application it describes active. Not opaque, clear, with the window shadow,
  // following the user to the active space. The owner sets content, frame and ordering; a closed
  // panel is kept, so the owner may show it again.
  static std::shared_ptr<ui::Window> make(ui::UiContext& ui);
};

// The popover backdrop of a card, clipped to the corner radius when one is given.
class PinFloatingVisualEffectBackground {
 public:
  explicit PinFloatingVisualEffectBackground(std::optional<double> cornerRadius) : cornerRadius(cornerRadius) {}
  std::optional<double> cornerRadius;

  std::shared_ptr<ui::VisualEffectView> makeView(ui::UiContext& ui) const;
  // Applies the current corner radius (or none: square and unclipped) to a view made before.
  void update(ui::VisualEffectView& view) const;
};

// The card outline: a rounded body with a small arrow on top pointing at what the card is about.
// Coordinates grow downward, as declarative shapes have them.
struct PinPopoverCardShape {
  double cornerRadius;
  double arrowLeading;  // requested x of the arrow's tip, from the shape's left edge
  double arrowWidth;
  double arrowHeight;   // the body starts this far below the top

  ui::Path path(const Rect& rect) const;
};

// The round close button of floating cards; `isHovered` is the view's state, kept by its owner.
// Its help text and accessibility label come from the localisation layer at each build.
ui::ViewNode PinFloatingCloseButton(std::function<void()> action, bool isHovered, std::function<void(bool)> onHoverChange,
                                    bool reduceMotion, const L10n& l10n);

}  // namespace zelvora
