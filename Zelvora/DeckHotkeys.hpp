// DeckHotkeys: one system-wide registration per deck hotkey, kept in step with the coordinator's
// decks, and the checks a new deck hotkey passes before it is registered (a modifier, no global
// action's hotkey, no other deck's, free in the registry). Refusals come back as the localised text
// the hotkey prompt and the manager show. The decks themselves store their hotkeys, not this.
//
// Made once by the shell and held by shared pointer (a press reaches it weakly). Main actor only;
// presses arrive there.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "PinCore/Hotkey.hpp"
#include "PinCore/InputPorts.hpp"
#include "PinCore/PinDeck.hpp"
#include "PinUI/L10n.hpp"
#include "Zelvora/DebugLog.hpp"
#include "Zelvora/HotkeySettings.hpp"

namespace zelvora {

class DeckHotkeys : public std::enable_shared_from_this<DeckHotkeys> {
 public:
  // The registry is the application's one; the texts and the log outlive the object.
  static std::shared_ptr<DeckHotkeys> make(std::shared_ptr<HotkeyRegistry> registry, const L10n& l10n,
                                           const DebugLog& debugLog);

  // What a press of a deck's hotkey does; also reached for a deck that no longer exists.
  std::function<void(const PinDeckID&)> onPress = [](const PinDeckID&) {};

  // Cancels the registrations of decks that are gone or whose hotkey changed, and registers every
  // deck hotkey not registered yet. A refusal is logged and tried again at the next sync.
  void sync(const std::vector<PinDeck>& decks);

  // Clears the deck's registration (none), or checks and registers a new hotkey, replacing the
  // old registration only once the new one exists. None when done; else the reason to show, with
  // everything left as it was. Does not store the hotkey in the deck.
  std::optional<std::string> set(const std::optional<Hotkey>& hotkey, const PinDeckID& deck,
                                 const std::vector<PinDeck>& among, const HotkeySettings& fixed);

  // The hotkey the deck is registered for now; none without a live registration.
  std::optional<Hotkey> registeredHotkey(const PinDeckID& deck) const;

 private:
  struct Registered {
    Hotkey hotkey;
    RegistrationRef registration;
  };

  DeckHotkeys(std::shared_ptr<HotkeyRegistry> registry, const L10n& l10n, const DebugLog& debugLog)
      : registry_(std::move(registry)), l10n_(l10n), debugLog_(debugLog) {}

  Result<RegistrationRef, HotkeyError> registerHotkey(const Hotkey& hotkey, const PinDeckID& deck);
  std::optional<std::string> conflict(const Hotkey& hotkey, const PinDeckID& deck, const std::vector<PinDeck>& among,
                                      const HotkeySettings& fixed) const;
  std::string text(const HotkeyError& error) const;

  std::shared_ptr<HotkeyRegistry> registry_;
  const L10n& l10n_;
  const DebugLog& debugLog_;
  std::map<PinDeckID, Registered> registrations_;
};

}  // namespace zelvora
