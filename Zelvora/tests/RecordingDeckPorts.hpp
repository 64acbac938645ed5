// RecordingDeckPorts: the delegate's deck ports as a recording fake. Operations go to the list of
// calls shared with the shell's other ports, naming pins by their titles and decks by their names
// ("anonymous" without one); questions are answered from the pin-window fake's specs and decks and
// are not recorded. The prompts answer what the test queued; the handlers given are kept for the
// test to call. Test thread only.
#pragma once

#include <algorithm>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Zelvora/DeckPorts.hpp"
#include "Zelvora/tests/RecordingPinWindowPorts.hpp"

namespace zelvora::testing {

class RecordingDeckPorts final : public DeckPorts {
 public:
  RecordingDeckPorts(std::vector<std::string>& calls, RecordingPinWindowPorts& windows)
      : calls(calls), windows(windows) {}

  std::vector<std::string>& calls;
  RecordingPinWindowPorts& windows;

  // What the presenter shows out of collapsed decks.
  std::map<PinID, Point> shown;
  // The answers of the name prompts, in turn; none (cancel) once they run out.
  std::deque<std::optional<std::string>> names;
  std::vector<DeckNamePrompt> prompts;
  // The registry's answer to a deck hotkey, and what the hotkey prompt's recorder then records.
  std::optional<std::string> hotkeyRefusal;
  std::vector<std::optional<Hotkey>> recordedInPrompt;
  std::vector<std::optional<std::string>> promptAnswers;
  bool pops = true;
  bool dragTaken = false;

  // What was handed over.
  DeckPresenterHandlers presenter;
  StatusMenuDecks statusMenu;
  std::function<void(const PinDeckID&)> hotkeyPress;
  std::vector<std::pair<PinDeck, std::function<void(const DeckCommand&)>>> menus;
  std::vector<std::map<PinID, Point>> storedOrigins;
  std::vector<std::map<PinID, PinDeckID>> memberships;
  std::vector<DockPlacement> docked;
  std::optional<bool> managerPops;

  std::string deckName(const PinDeckID& id) const {
    for (const auto& deck : windows.decks) {
      if (deck.id == id) return deck.name.value_or("anonymous");
    }
    return "unknown";
  }

  void connectDeckPresenter(DeckPresenterHandlers handlers) override {
    calls.push_back("deckPresenter.connect");
    presenter = std::move(handlers);
  }
  void onDeckHotkeyPress(std::function<void(const PinDeckID&)> handler) override {
    calls.push_back("deckHotkeys.onPress");
    hotkeyPress = std::move(handler);
  }
  void connectStatusMenuDecks(StatusMenuDecks decks) override {
    calls.push_back("statusMenu.decks");
    statusMenu = std::move(decks);
  }
  void syncDeckHotkeys(const std::vector<PinDeck>& decks) override {
    calls.push_back("deckHotkeys.sync " + std::to_string(decks.size()));
  }

  std::optional<PinDeck> deck(const PinDeckID& id) override {
    for (const auto& deck : windows.decks) {
      if (deck.id == id) return deck;
    }
    return std::nullopt;
  }
  std::optional<PinDeck> deckContaining(const PinID& pin) override {
    const PinSpec* spec = windows.find(pin);
    return spec && spec->deckID ? deck(*spec->deckID) : std::nullopt;
  }
  std::vector<PinID> members(const PinDeckID& deck) override {
    std::vector<PinID> pins;
    for (const auto& spec : windows.specs) {
      if (spec.deckID == deck) pins.push_back(spec.id);
    }
    return pins;
  }
  void createDeck(const std::string& name, const std::vector<PinID>& pins) override {
    std::string line = "coordinator.createDeck " + name;
    for (const auto& pin : pins) line += " " + windows.label(pin);
    calls.push_back(line);
  }
  void joinDeck(const PinID& pin, const PinDeckID& deck, const std::optional<std::string>& name) override {
    calls.push_back("coordinator.joinDeck " + windows.label(pin) + " " + deckName(deck) + " " +
                    name.value_or("(no name)"));
  }
  void leaveDeck(const PinID& pin) override { calls.push_back("coordinator.leaveDeck " + windows.label(pin)); }
  void dissolveDeck(const PinDeckID& deck) override { calls.push_back("coordinator.dissolveDeck " + deckName(deck)); }
  void renameDeck(const PinDeckID& deck, const std::string& name) override {
    calls.push_back("coordinator.renameDeck " + deckName(deck) + " " + name);
  }
  void setDeckHotkey(const PinDeckID& deck, const std::optional<Hotkey>& hotkey) override {
    calls.push_back("coordinator.setDeckHotkey " + deckName(deck) + (hotkey ? " set" : " cleared"));
  }
  void setDeckMode(const PinDeckID& deck, const DeckMode&) override {
    calls.push_back("coordinator.setDeckMode " + deckName(deck));
  }
  void toggleDeck(const PinDeckID& deck) override { calls.push_back("coordinator.toggleDeck " + deckName(deck)); }
  void dock(const PinID& pin, const DockPlacement& placement) override {
    calls.push_back("coordinator.dock " + windows.label(pin));
    docked.push_back(placement);
  }
  void setOrigins(const std::map<PinID, Point>& origins) override {
    std::vector<std::string> labels;
    for (const auto& [pin, point] : origins) labels.push_back(windows.label(pin));
    std::ranges::sort(labels);
    std::string line = "coordinator.setOrigins";
    for (const auto& label : labels) line += " " + label;
    calls.push_back(line);
    storedOrigins.push_back(origins);
  }
  void setHiddenPins(const std::set<PinID>& pins) override {
    calls.push_back("coordinator.setHiddenPins " + std::to_string(pins.size()));
  }

  void updateDeckPresenter(std::vector<PinDeck>, const std::map<PinID, PinDeckID>& membership) override {
    calls.push_back("deckPresenter.update");
    memberships.push_back(membership);
  }
  std::map<PinID, Point> shownTopLefts(const std::vector<PinID>& pins) override {
    std::map<PinID, Point> found;
    for (const auto& pin : pins) {
      if (const auto entry = shown.find(pin); entry != shown.end()) found.insert(*entry);
    }
    return found;
  }
  void pinDeckHere(const PinDeckID& deck) override { calls.push_back("deckPresenter.pinHere " + deckName(deck)); }
  void pinDragging(const PinID& pin, const Rect&) override {
    calls.push_back("deckPresenter.pinDragging " + windows.label(pin));
  }
  bool pinDragEnded(const PinID& pin) override {
    calls.push_back("deckPresenter.pinDragEnded " + windows.label(pin));
    return dragTaken;
  }
  void pinHover(const PinID& pin, bool inside) override {
    calls.push_back("deckPresenter.pinHover " + windows.label(pin) + (inside ? " in" : " out"));
  }
  void pinToolbarChanged(const PinID& pin, const std::optional<Rect>&) override {
    calls.push_back("deckPresenter.pinToolbarChanged " + windows.label(pin));
  }

  // A menu that stands for the deck's: the choice is kept for the test to make.
  std::shared_ptr<ui::Menu> deckMenu(const PinDeck& deck, std::function<void(const DeckCommand&)> perform) override {
    menus.emplace_back(deck, std::move(perform));
    return std::make_shared<ui::Menu>(deck.name.value_or(""));
  }
  std::optional<std::string> askDeckName(const DeckNamePrompt& prompt) override {
    calls.push_back("deckPrompt.askName " + prompt.titleKey);
    prompts.push_back(prompt);
    if (names.empty()) return std::nullopt;
    auto name = names.front();
    names.pop_front();
    return name;
  }
  // Records each queued hotkey through `onChange`, as a user would in the prompt.
  void editDeckHotkey(const std::string& deckName, const std::optional<Hotkey>&, HotkeyChange onChange) override {
    calls.push_back("deckPrompt.editHotkey " + deckName);
    for (const auto& hotkey : recordedInPrompt) promptAnswers.push_back(onChange(hotkey));
  }
  std::optional<std::string> registerDeckHotkey(const std::optional<Hotkey>&, const PinDeckID& deck,
                                                const std::vector<PinDeck>&) override {
    calls.push_back("deckHotkeys.set " + deckName(deck));
    return hotkeyRefusal;
  }

  bool deckPopsOnChange() override { return pops; }
  void storeDeckPopsOnChange(bool value) override {
    calls.push_back(std::string("preferences.deckPopsOnChange ") + (value ? "true" : "false"));
    pops = value;
  }
  void setManagerDeckPopsOnChange(bool value) override {
    calls.push_back(std::string("manager.deckPopsOnChange ") + (value ? "true" : "false"));
    managerPops = value;
  }
};

}  // namespace zelvora::testing
