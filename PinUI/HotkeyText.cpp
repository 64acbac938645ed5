#include "PinUI/HotkeyText.hpp"

#include <variant>

#include "PinUI/L10nAccessors.hpp"

namespace zelvora {
namespace {

template <class... Handlers>
struct Overloaded : Handlers... {
  using Handlers::operator()...;
};
template <class... Handlers>
Overloaded(Handlers...) -> Overloaded<Handlers...>;

}  // namespace

std::string keyDisplayName(const Hotkey& hotkey, const L10n& l10n) {
  const L10n::Hotkey texts(l10n);
  return std::visit(Overloaded{
                        [](const HotkeyKey::Symbol& symbol) { return symbol.text; },
                        [&](const HotkeyKey::Keypad& keypad) { return texts.keyKeypad(keypad.text); },
                        [&](const HotkeyKey::Unknown& unknown) {
                          return texts.keyUnknown(static_cast<std::int64_t>(unknown.keyCode));
                        },
                        [&](const HotkeyKey::Space&) { return texts.keySpace(); },
                    },
                    hotkey.key().value);
}

std::string displayString(const Hotkey& hotkey, const L10n& l10n) {
  return hotkey.modifierSymbols() + keyDisplayName(hotkey, l10n);
}

std::string title(HotkeyAction action, const L10n& l10n) {
  const L10n::Hotkey texts(l10n);
  switch (action) {
    case HotkeyAction::startPicking:
      return texts.actionStartPicking();
    case HotkeyAction::toggleAllPins:
      return texts.actionToggleAllPins();
  }
  return texts.actionStartPicking();
}

}  // namespace zelvora
