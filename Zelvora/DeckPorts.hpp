// DeckPorts: what the application delegate drives for decks: the coordinator's deck operations, the
// deck presenter's questions and decisions, the deck menus, the name and hotkey prompts, the deck
// hotkeys, the status menu's deck rows and the pop-on-change preference. The delegate decides what
// happens and in which order (AppDelegateDecks.cpp); the production parts (DeckParts) do each call
// over the real objects and tests record them. Main actor only.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "PinCore/Hotkey.hpp"
#include "PinCore/PinDeck.hpp"
#include "PinCore/PinID.hpp"
#include "PinUI/DeckCommand.hpp"
#include "PinUI/DeckPresenter.hpp"
#include "PinUI/MenuBarController.hpp"
#include "Platform/Geometry/Rect.hpp"
#include "Platform/UI/Model/Menu.hpp"

namespace zelvora {

// The deck presenter's inputs and outputs besides its windows and screens, as the delegate answers
// them.
struct DeckPresenterHandlers {
  std::function<std::optional<DeckPresenter::MemberInfo>(const PinID&)> memberInfo;
  std::function<bool()> popsOnChange;
  std::function<void(const PinDeckID&, const DeckMode&)> onSetMode;
  std::function<void(const std::map<PinID, Point>&)> onMoveMembers;
  std::function<void(const PinID&, const DeckPresenter::DropAction&)> onDrop;
  std::function<void(const std::set<PinID>&)> onHiddenPinsChanged;
  std::function<std::shared_ptr<ui::Menu>(const PinDeckID&)> menuForDeck;
};

// The status menu's deck rows and each row's submenu.
struct StatusMenuDecks {
  std::function<std::vector<MenuBarController::Deck>()> decks;
  std::function<std::shared_ptr<ui::Menu>(const PinDeck&)> deckMenu;
};

// A prompt for a deck's name, by text keys: the parts fill the message's format with its arguments.
struct DeckNamePrompt {
  std::string titleKey;
  std::optional<std::string> messageKey;
  std::vector<std::string> messageArguments;  // at most two
  std::string initial;
  std::string confirmKey;

  friend bool operator==(const DeckNamePrompt&, const DeckNamePrompt&) = default;
};

class DeckPorts {
 public:
  using HotkeyChange = std::function<std::optional<std::string>(std::optional<Hotkey>)>;

  virtual ~DeckPorts() = default;

  // --- Wiring at launch ---
  virtual void connectDeckPresenter(DeckPresenterHandlers handlers) = 0;
  virtual void onDeckHotkeyPress(std::function<void(const PinDeckID&)> handler) = 0;
  virtual void connectStatusMenuDecks(StatusMenuDecks decks) = 0;
  // Exactly the decks of the list that have a hotkey stay registered.
  virtual void syncDeckHotkeys(const std::vector<PinDeck>& decks) = 0;

  // --- The coordinator's decks ---
  virtual std::optional<PinDeck> deck(const PinDeckID& id) = 0;
  virtual std::optional<PinDeck> deckContaining(const PinID& pin) = 0;
  // The pins naming the deck, in pin order.
  virtual std::vector<PinID> members(const PinDeckID& deck) = 0;
  virtual void createDeck(const std::string& name, const std::vector<PinID>& pins) = 0;
  virtual void joinDeck(const PinID& pin, const PinDeckID& deck, const std::optional<std::string>& nameIfAnonymous) = 0;
  virtual void leaveDeck(const PinID& pin) = 0;
  virtual void dissolveDeck(const PinDeckID& deck) = 0;
  virtual void renameDeck(const PinDeckID& deck, const std::string& name) = 0;
  virtual void setDeckHotkey(const PinDeckID& deck, const std::optional<Hotkey>& hotkey) = 0;
  virtual void setDeckMode(const PinDeckID& deck, const DeckMode& mode) = 0;
  virtual void toggleDeck(const PinDeckID& deck) = 0;
  // Docks the pin's deck, or the pin in a new anonymous deck.
  virtual void dock(const PinID& pin, const DockPlacement& placement) = 0;
  // Stores the pins' origins (top-left corners).
  virtual void setOrigins(const std::map<PinID, Point>& origins) = 0;
  virtual void setHiddenPins(const std::set<PinID>& pins) = 0;

  // --- The deck presenter ---
  virtual void updateDeckPresenter(std::vector<PinDeck> decks, const std::map<PinID, PinDeckID>& membership) = 0;
  // Where those pins show out of a collapsed deck; the others are left out.
  virtual std::map<PinID, Point> shownTopLefts(const std::vector<PinID>& pins) = 0;
  virtual void pinDeckHere(const PinDeckID& deck) = 0;
  virtual void pinDragging(const PinID& pin, const Rect& frame) = 0;
  virtual bool pinDragEnded(const PinID& pin) = 0;
  virtual void pinHover(const PinID& pin, bool inside) = 0;
  virtual void pinToolbarChanged(const PinID& pin, const std::optional<Rect>& frame) = 0;

  // --- Menus, prompts and deck hotkeys ---
  // The deck's context menu; each choice goes to `perform`.
  virtual std::shared_ptr<ui::Menu> deckMenu(const PinDeck& deck, std::function<void(const DeckCommand&)> perform) = 0;
  // Runs modally: the name entered, trimmed; none when cancelled or blank.
  virtual std::optional<std::string> askDeckName(const DeckNamePrompt& prompt) = 0;
  // Runs modally; every recorded hotkey goes to `onChange`, whose text shows as the error.
  virtual void editDeckHotkey(const std::string& deckName, const std::optional<Hotkey>& hotkey,
                              HotkeyChange onChange) = 0;
  // Registers the deck's hotkey (none clears it) after checking it against the global hotkeys and
  // `among`; none when done, else the text to show. Stores nothing in the deck.
  virtual std::optional<std::string> registerDeckHotkey(const std::optional<Hotkey>& hotkey, const PinDeckID& deck,
                                                        const std::vector<PinDeck>& among) = 0;

  // --- The pop-on-change preference ---
  virtual bool deckPopsOnChange() = 0;
  virtual void storeDeckPopsOnChange(bool pops) = 0;
  virtual void setManagerDeckPopsOnChange(bool pops) = 0;
};

}  // namespace zelvora
