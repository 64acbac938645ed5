#include "PinUI/DeckWindowPlacement.hpp"

#include <type_traits>
#include <variant>

namespace zelvora {

DeckWindowPlacement deckWindowPlacement(const DeckPinSituation& pin) {
  if (pin.allHidden) return {false, std::nullopt};
  if (!pin.mode) return {true, std::nullopt};
  return std::visit(
      [&](const auto& mode) -> DeckWindowPlacement {
        using Mode = std::decay_t<decltype(mode)>;
        if constexpr (std::is_same_v<Mode, DeckMode::Pinned>) {
          return {true, std::nullopt};
        } else if constexpr (std::is_same_v<Mode, DeckMode::Hidden>) {
          if (pin.poppedTopLeft) return {true, pin.poppedTopLeft};
          return {false, std::nullopt};
        } else {
          if (pin.expandedTopLeft) return {true, pin.expandedTopLeft};
          if (pin.poppedTopLeft) return {true, pin.poppedTopLeft};
          return {false, std::nullopt};
        }
      },
      pin.mode->value());
}

std::optional<DockEdge> deckSlideEdge(const DeckPinSituation& pin) {
  if (pin.allHidden || !pin.mode) return std::nullopt;
  if (const auto placement = pin.mode->dockPlacement()) return placement->edge;
  return std::nullopt;
}

void applyDeckPlacement(DeckPinWindow& window, const DeckWindowPlacement& placement, std::optional<DockEdge> slideEdge) {
  if (!placement.shown) {
    if (window.isUserVisible()) {
      if (slideEdge && window.isShownOnScreen()) {
        window.slideOut(*slideEdge);
      } else {
        window.setVisible(false);
      }
    }
    // Back to the stored origin; a running slide-out keeps its point until it ends.
    const bool slidingOut = !window.isUserVisible() && window.isShownOnScreen();
    if (window.presentedTopLeft() && !slidingOut) window.present(std::nullopt);
    return;
  }
  if (window.presentedTopLeft() != placement.topLeft) window.present(placement.topLeft);
  if (window.isUserVisible()) return;
  if (slideEdge && placement.topLeft) {
    window.slideIn(*slideEdge);
  } else {
    window.setVisible(true);
  }
}

}  // namespace zelvora
