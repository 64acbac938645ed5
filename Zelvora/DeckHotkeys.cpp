#include "Zelvora/DeckHotkeys.hpp"

#include <variant>

#include "PinUI/HotkeyText.hpp"
#include "PinUI/L10nAccessors.hpp"
#include "Zelvora/DiagnosticLines.hpp"

namespace zelvora {

std::shared_ptr<DeckHotkeys> DeckHotkeys::make(std::shared_ptr<HotkeyRegistry> registry, const L10n& l10n,
                                               const DebugLog& debugLog) {
  return std::shared_ptr<DeckHotkeys>(new DeckHotkeys(std::move(registry), l10n, debugLog));
}

Result<RegistrationRef, HotkeyError> DeckHotkeys::registerHotkey(const Hotkey& hotkey, const PinDeckID& deck) {
  auto press = [weakSelf = weak_from_this(), deck] {
    const auto self = weakSelf.lock();
    if (self && self->onPress) self->onPress(deck);
  };
  return registry_->registerHotkey(hotkey, std::move(press));
}

void DeckHotkeys::sync(const std::vector<PinDeck>& decks) {
  std::map<PinDeckID, Hotkey> wanted;
  for (const PinDeck& deck : decks) {
    if (deck.hotkey) wanted.emplace(deck.id, *deck.hotkey);
  }
  for (auto live = registrations_.begin(); live != registrations_.end();) {
    const auto want = wanted.find(live->first);
    if (want != wanted.end() && want->second == live->second.hotkey) {
      ++live;
      continue;
    }
    live->second.registration->cancel();
    live = registrations_.erase(live);
  }
  for (const auto& [deck, hotkey] : wanted) {
    if (registrations_.contains(deck)) continue;
    auto registered = registerHotkey(hotkey, deck);
    if (!registered) {
      debugLog_.log(deckHotkeyRegisterFailedLine(hotkey));
      continue;
    }
    registrations_.emplace(deck, Registered{hotkey, std::move(*registered)});
  }
}

std::optional<std::string> DeckHotkeys::set(const std::optional<Hotkey>& hotkey, const PinDeckID& deck,
                                            const std::vector<PinDeck>& among, const HotkeySettings& fixed) {
  if (!hotkey) {
    if (const auto live = registrations_.extract(deck)) live.mapped().registration->cancel();
    return std::nullopt;
  }
  if (registeredHotkey(deck) == hotkey) return std::nullopt;
  if (auto reason = conflict(*hotkey, deck, among, fixed)) return reason;
  auto registered = registerHotkey(*hotkey, deck);
  if (!registered) return text(registered.error());
  // The old registration ends only once the new one exists.
  if (const auto previous = registrations_.extract(deck)) previous.mapped().registration->cancel();
  registrations_.emplace(deck, Registered{*hotkey, std::move(*registered)});
  return std::nullopt;
}

std::optional<std::string> DeckHotkeys::conflict(const Hotkey& hotkey, const PinDeckID& deck,
                                                 const std::vector<PinDeck>& among, const HotkeySettings& fixed) const {
  if (!hotkey.hasRequiredModifier()) return text(HotkeyError{HotkeyError::MissingModifier{hotkey}});
  for (const HotkeyAction action : kAllHotkeyActions) {
    if (fixed.hotkey(action) == hotkey) return text(HotkeyError{HotkeyError::UsedByAction{action}});
  }
  for (const PinDeck& other : among) {
    if (other.id != deck && other.hotkey == hotkey) return L10n::Deck(l10n_).hotkeyTaken(other.name.value_or(""));
  }
  return std::nullopt;
}

std::string DeckHotkeys::text(const HotkeyError& error) const {
  const L10n::Hotkey texts(l10n_);
  if (std::holds_alternative<HotkeyError::Occupied>(error.value)) return texts.errorOccupied();
  if (std::holds_alternative<HotkeyError::MissingModifier>(error.value)) return texts.errorMissingModifier();
  if (const auto* used = std::get_if<HotkeyError::UsedByAction>(&error.value)) {
    return texts.errorUsedByAction(title(used->action, l10n_));
  }
  return texts.errorUnavailable();
}

std::optional<Hotkey> DeckHotkeys::registeredHotkey(const PinDeckID& deck) const {
  const auto live = registrations_.find(deck);
  if (live == registrations_.end()) return std::nullopt;
  return live->second.hotkey;
}

}  // namespace zelvora
