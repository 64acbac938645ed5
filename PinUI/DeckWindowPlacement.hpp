// DeckWindowPlacement: the rule that decides whether a pin window is on screen and where, from its
// deck's mode, the expanded deck, a pop and the all-hidden switch, and the window calls that carry
// the decision out: members of docked decks slide at their edge, everything else appears and
// disappears at once. Pure rule; the apply step is main actor only.
#pragma once

#include <optional>

#include "PinCore/PinDeck.hpp"
#include "PinUI/DeckPinWindow.hpp"
#include "Platform/Geometry/Rect.hpp"

namespace zelvora {

// What the rule reads of one pin.
struct DeckPinSituation {
  bool allHidden = false;
  std::optional<DeckMode> mode;          // none when the pin is in no known deck
  std::optional<Point> expandedTopLeft;  // its point in the expanded deck, when that is its deck
  std::optional<Point> poppedTopLeft;    // where it shows while popped out
};

struct DeckWindowPlacement {
  bool shown = true;
  std::optional<Point> topLeft;  // none: at its stored origin
  friend bool operator==(const DeckWindowPlacement&, const DeckWindowPlacement&) = default;
};

DeckWindowPlacement deckWindowPlacement(const DeckPinSituation& pin);
// The edge a window slides at: its deck's dock edge, unless all pins are hidden.
std::optional<DockEdge> deckSlideEdge(const DeckPinSituation& pin);
// Shows, hides, slides and presents the window as placed. A window already where, and as visible
// as, the placement puts it gets no call at all.
void applyDeckPlacement(DeckPinWindow& window, const DeckWindowPlacement& placement, std::optional<DockEdge> slideEdge);

}  // namespace zelvora
