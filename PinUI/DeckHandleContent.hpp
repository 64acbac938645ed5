// DeckHandleContent: what a collapsed deck's handle shows and how: an anonymous deck stands for its
// topmost member (its application icon, or the snowflake when frozen, and its title), any other
// deck for the worst status among its members, its name and its member count; a handle under a
// dragged pin offers the drop. Also the member facts the presenter is told and the drop a dragged
// pin would make. Pure; any thread.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "PinCore/PinDeck.hpp"
#include "PinCore/PinEvent.hpp"
#include "PinUI/DeckHandleView.hpp"

namespace zelvora {

// What a handle shows of one member pin.
struct DeckMemberInfo {
  std::string title;
  std::optional<std::string> bundleID;  // the source application, for its icon
  std::optional<PinState> state;        // the last runtime state, for the status dot
  bool isFrozen = false;
  friend bool operator==(const DeckMemberInfo&, const DeckMemberInfo&) = default;
};

// What releasing a dragged pin asks for: docking (its deck, or the pin alone) at an edge
// placement, or joining a deck.
struct DeckDropAction {
  std::variant<DockPlacement, PinDeckID> target;

  static DeckDropAction dock(DockPlacement placement) { return {placement}; }
  static DeckDropAction join(PinDeckID deck) { return {deck}; }
  const PinDeckID* joinedDeck() const { return std::get_if<PinDeckID>(&target); }
  friend bool operator==(const DeckDropAction&, const DeckDropAction&) = default;
};

// The worst indicator among the members' states (live < neutral < stale < lost); live when no
// member has a state.
StatusIndicator worstIndicator(const std::vector<std::optional<DeckMemberInfo>>& members);

// `members` holds what is known of each member, topmost first.
DeckHandleView::Content deckHandleContent(const PinDeck& deck, const std::vector<std::optional<DeckMemberInfo>>& members,
                                          DockEdge edge);

// `deck` is none when the deck is not in the deck list; `topmostTitle` is the title of its topmost
// member, when known.
DeckHandleView::Style deckHandleStyle(const L10n& l10n, const PinDeck* deck, bool isDropTarget, bool isExpanded,
                                      const std::optional<std::string>& topmostTitle);

}  // namespace zelvora
