#include "Zelvora/DeckParts.hpp"

#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "PinUI/DeckMenu.hpp"
#include "PinUI/DeckPrompt.hpp"
#include "Zelvora/DeckPreferences.hpp"

namespace zelvora {

void DeckParts::connectDeckPresenter(DeckPresenterHandlers handlers) {
  auto& presenter = b_.presenter;
  presenter.memberInfo = std::move(handlers.memberInfo);
  presenter.popsOnChange = std::move(handlers.popsOnChange);
  presenter.onSetMode = std::move(handlers.onSetMode);
  presenter.onMoveMembers = std::move(handlers.onMoveMembers);
  presenter.onDrop = std::move(handlers.onDrop);
  presenter.onHiddenPinsChanged = std::move(handlers.onHiddenPinsChanged);
  presenter.menuForDeck = std::move(handlers.menuForDeck);
}

void DeckParts::onDeckHotkeyPress(std::function<void(const PinDeckID&)> handler) {
  deckHotkeys().onPress = std::move(handler);
}

void DeckParts::connectStatusMenuDecks(StatusMenuDecks decks) {
  b_.menuBar.decksProvider = std::move(decks.decks);
  b_.menuBar.deckMenuProvider = std::move(decks.deckMenu);
}

DeckHotkeys& DeckParts::deckHotkeys() {
  if (!deckHotkeys_) deckHotkeys_ = DeckHotkeys::make(b_.hotkeyRegistry, b_.l10n, b_.debugLog);
  return *deckHotkeys_;
}

// --- The coordinator's decks ---

std::optional<PinDeck> DeckParts::deck(const PinDeckID& id) {
  return coordinator_ ? coordinator_->deck(id) : std::nullopt;
}

std::optional<PinDeck> DeckParts::deckContaining(const PinID& pin) {
  return coordinator_ ? coordinator_->deck(pin) : std::nullopt;
}

std::vector<PinID> DeckParts::members(const PinDeckID& deck) {
  return coordinator_ ? coordinator_->members(deck) : std::vector<PinID>{};
}

void DeckParts::createDeck(const std::string& name, const std::vector<PinID>& pins) {
  if (coordinator_) static_cast<void>(coordinator_->createDeck(name, pins));
}

void DeckParts::joinDeck(const PinID& pin, const PinDeckID& deck, const std::optional<std::string>& nameIfAnonymous) {
  if (coordinator_) coordinator_->joinDeck(pin, deck, nameIfAnonymous);
}

void DeckParts::leaveDeck(const PinID& pin) {
  if (coordinator_) coordinator_->leaveDeck(pin);
}

void DeckParts::dissolveDeck(const PinDeckID& deck) {
  if (coordinator_) coordinator_->dissolveDeck(deck);
}

void DeckParts::renameDeck(const PinDeckID& deck, const std::string& name) {
  if (coordinator_) coordinator_->renameDeck(deck, name);
}

void DeckParts::setDeckHotkey(const PinDeckID& deck, const std::optional<Hotkey>& hotkey) {
  if (coordinator_) coordinator_->setDeckHotkey(deck, hotkey);
}

void DeckParts::setDeckMode(const PinDeckID& deck, const DeckMode& mode) {
  if (coordinator_) coordinator_->setDeckMode(deck, mode);
}

void DeckParts::toggleDeck(const PinDeckID& deck) {
  if (coordinator_) coordinator_->toggleDeck(deck);
}

void DeckParts::dock(const PinID& pin, const DockPlacement& placement) {
  if (coordinator_) static_cast<void>(coordinator_->dock(pin, placement));
}

void DeckParts::setOrigins(const std::map<PinID, Point>& origins) {
  if (coordinator_) coordinator_->setOrigins(std::unordered_map<PinID, Point>(origins.begin(), origins.end()));
}

void DeckParts::setHiddenPins(const std::set<PinID>& pins) {
  if (coordinator_) coordinator_->setHiddenPins(std::unordered_set<PinID>(pins.begin(), pins.end()));
}

// --- Menus, prompts and deck hotkeys ---

std::shared_ptr<ui::Menu> DeckParts::deckMenu(const PinDeck& deck, std::function<void(const DeckCommand&)> perform) {
  return DeckMenu::menu(deck, perform, b_.l10n);
}

std::optional<std::string> DeckParts::askDeckName(const DeckNamePrompt& prompt) {
  const auto& l10n = b_.l10n;
  std::optional<std::string> message;
  if (prompt.messageKey) {
    const auto& arguments = prompt.messageArguments;
    if (arguments.empty()) {
      message = l10n.string(*prompt.messageKey);
    } else if (arguments.size() == 1) {
      message = l10n.format(*prompt.messageKey, {arguments[0]});
    } else {
      message = l10n.format(*prompt.messageKey, {arguments[0], arguments[1]});
    }
  }
  return DeckPrompt::askName(b_.ui, l10n, l10n.string(prompt.titleKey), message, prompt.initial,
                             l10n.string(prompt.confirmKey));
}

void DeckParts::editDeckHotkey(const std::string& deckName, const std::optional<Hotkey>& hotkey,
                               HotkeyChange onChange) {
  DeckPrompt::editHotkey(b_.ui, b_.l10n, deckName, hotkey, onChange);
}

// --- The pop-on-change preference ---

bool DeckParts::deckPopsOnChange() { return DeckPreferences::popsOnChange(b_.defaults); }

void DeckParts::storeDeckPopsOnChange(bool pops) { DeckPreferences::setPopsOnChange(b_.defaults, pops); }

void DeckParts::setManagerDeckPopsOnChange(bool pops) {
  b_.manager.modifySettings([pops](ManagerSettings& settings) { settings.deckPopsOnChange = pops; });
}

}  // namespace zelvora
