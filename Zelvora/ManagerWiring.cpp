#include "Zelvora/ManagerWiring.hpp"

#include <type_traits>

#include "PinUI/HotkeyText.hpp"
#include "PinUI/L10nAccessors.hpp"

namespace zelvora {

std::string hotkeyErrorText(const HotkeyError& error, const L10n& l10n) {
  const L10n::Hotkey texts(l10n);
  return std::visit(
      [&](const auto& reason) -> std::string {
        using Reason = std::decay_t<decltype(reason)>;
        if constexpr (std::is_same_v<Reason, HotkeyError::Occupied>) {
          return texts.errorOccupied();
        } else if constexpr (std::is_same_v<Reason, HotkeyError::Unavailable>) {
          return texts.errorUnavailable();
        } else if constexpr (std::is_same_v<Reason, HotkeyError::MissingModifier>) {
          return texts.errorMissingModifier();
        } else {
          return texts.errorUsedByAction(title(reason.action, l10n));
        }
      },
      error.value);
}

std::optional<std::string> recordGlobalHotkey(std::optional<Hotkey> hotkey, HotkeyAction action,
                                              const GlobalHotkeyStore& store, const L10n& l10n) {
  if (hotkey) {
    for (const PinDeck& deck : store.decks()) {
      if (deck.hotkey == hotkey) return L10n::Deck(l10n).hotkeyTaken(deck.name.value_or(""));
    }
  }
  if (auto stored = store.set(hotkey, action); !stored) return hotkeyErrorText(stored.error(), l10n);
  return std::nullopt;
}

}  // namespace zelvora
