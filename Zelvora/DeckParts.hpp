// DeckParts: the delegate's deck steps done over the real objects: the coordinator's decks, the
// deck presenter, the deck menus and prompts, the deck hotkeys (made at the first use, over the
// application's hotkey registry and checked against the global hotkeys), the status menu's deck
// rows, the pop-on-change preference in the application's user defaults and the manager's
// settings. Made by AppShellParts with what it borrows; main actor only. Without a coordinator
// every query answers nothing and every operation does nothing.
#pragma once

#include <memory>

#include "PinEngine/PinCoordinator.hpp"
#include "PinUI/L10n.hpp"
#include "PinUI/ManagerModel.hpp"
#include "PinUI/MenuBarController.hpp"
#include "Platform/Foundation/UserDefaults.hpp"
#include "Platform/UI/Model/UiContext.hpp"
#include "Zelvora/DebugLog.hpp"
#include "Zelvora/DeckHotkeys.hpp"
#include "Zelvora/DeckPorts.hpp"
#include "Zelvora/HotkeySettings.hpp"

namespace zelvora {

class DeckParts final : public DeckPorts {
 public:
  // Everything here outlives the parts.
  struct Borrowed {
    ui::UiContext& ui;
    L10n& l10n;
    foundation::UserDefaults defaults;
    const DebugLog& debugLog;
    ManagerModel& manager;
    MenuBarController& menuBar;
    DeckPresenter& presenter;
    std::shared_ptr<HotkeyRegistry> hotkeyRegistry;
    // The global hotkeys a deck's hotkey must not take.
    const HotkeySettings& globalHotkeys;
  };

  explicit DeckParts(Borrowed borrowed) : b_(std::move(borrowed)) {}

  // Set once it exists, and cleared before it goes.
  void setCoordinator(PinCoordinator* coordinator) { coordinator_ = coordinator; }

  void connectDeckPresenter(DeckPresenterHandlers handlers) override;
  void onDeckHotkeyPress(std::function<void(const PinDeckID&)> handler) override;
  void connectStatusMenuDecks(StatusMenuDecks decks) override;
  void syncDeckHotkeys(const std::vector<PinDeck>& decks) override { deckHotkeys().sync(decks); }

  std::optional<PinDeck> deck(const PinDeckID& id) override;
  std::optional<PinDeck> deckContaining(const PinID& pin) override;
  std::vector<PinID> members(const PinDeckID& deck) override;
  void createDeck(const std::string& name, const std::vector<PinID>& pins) override;
  void joinDeck(const PinID& pin, const PinDeckID& deck, const std::optional<std::string>& nameIfAnonymous) override;
  void leaveDeck(const PinID& pin) override;
  void dissolveDeck(const PinDeckID& deck) override;
  void renameDeck(const PinDeckID& deck, const std::string& name) override;
  void setDeckHotkey(const PinDeckID& deck, const std::optional<Hotkey>& hotkey) override;
  void setDeckMode(const PinDeckID& deck, const DeckMode& mode) override;
  void toggleDeck(const PinDeckID& deck) override;
  void dock(const PinID& pin, const DockPlacement& placement) override;
  void setOrigins(const std::map<PinID, Point>& origins) override;
  void setHiddenPins(const std::set<PinID>& pins) override;

  void updateDeckPresenter(std::vector<PinDeck> decks, const std::map<PinID, PinDeckID>& membership) override {
    b_.presenter.update(std::move(decks), membership);
  }
  std::map<PinID, Point> shownTopLefts(const std::vector<PinID>& pins) override {
    return b_.presenter.shownTopLefts(pins);
  }
  void pinDeckHere(const PinDeckID& deck) override { b_.presenter.pinHere(deck); }
  void pinDragging(const PinID& pin, const Rect& frame) override { b_.presenter.pinDragging(pin, frame); }
  bool pinDragEnded(const PinID& pin) override { return b_.presenter.pinDragEnded(pin); }
  void pinHover(const PinID& pin, bool inside) override { b_.presenter.pinHover(pin, inside); }
  void pinToolbarChanged(const PinID& pin, const std::optional<Rect>& frame) override {
    b_.presenter.pinToolbarChanged(pin, frame);
  }

  std::shared_ptr<ui::Menu> deckMenu(const PinDeck& deck, std::function<void(const DeckCommand&)> perform) override;
  std::optional<std::string> askDeckName(const DeckNamePrompt& prompt) override;
  void editDeckHotkey(const std::string& deckName, const std::optional<Hotkey>& hotkey,
                      HotkeyChange onChange) override;
  std::optional<std::string> registerDeckHotkey(const std::optional<Hotkey>& hotkey, const PinDeckID& deck,
                                                const std::vector<PinDeck>& among) override {
    return deckHotkeys().set(hotkey, deck, among, b_.globalHotkeys);
  }

  bool deckPopsOnChange() override;
  void storeDeckPopsOnChange(bool pops) override;
  void setManagerDeckPopsOnChange(bool pops) override;

 private:
  DeckHotkeys& deckHotkeys();

  Borrowed b_;
  PinCoordinator* coordinator_ = nullptr;
  std::shared_ptr<DeckHotkeys> deckHotkeys_;
};

}  // namespace zelvora
