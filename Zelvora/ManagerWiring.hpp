// ManagerWiring: the shared path by which the manager records a global hotkey, and the texts it
// answers under the recorder. Plain functions over what they are given; main actor.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "PinCore/Hotkey.hpp"
#include "PinCore/HotkeyError.hpp"
#include "PinCore/PinDeck.hpp"
#include "PinUI/L10n.hpp"
#include "Platform/Base/Result.hpp"

namespace zelvora {

// Where a global hotkey is checked against the decks and stored.
struct GlobalHotkeyStore {
  // Read only when a hotkey is recorded: clearing one never consults the decks.
  std::function<std::vector<PinDeck>()> decks;
  // Stores and registers the hotkey (none clears it).
  std::function<Result<void, HotkeyError>(std::optional<Hotkey>, HotkeyAction)> set;
};

// The text shown under the recorder for a hotkey the system or the other action refused.
std::string hotkeyErrorText(const HotkeyError& error, const L10n& l10n);

// Records `hotkey` for `action`. A hotkey a deck uses is refused with "deck.hotkey.taken" naming
// that deck ("" for an anonymous one) and never reaches the store; a refusal of the store answers
// its text. Answers none once the hotkey is stored.
std::optional<std::string> recordGlobalHotkey(std::optional<Hotkey> hotkey, HotkeyAction action,
                                              const GlobalHotkeyStore& store, const L10n& l10n);

}  // namespace zelvora
