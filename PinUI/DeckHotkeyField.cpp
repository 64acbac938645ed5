#include "PinUI/DeckHotkeyField.hpp"

namespace zelvora {

std::optional<std::string> DeckHotkeyField::change(const std::optional<Hotkey>& hotkey) {
  std::optional<std::string> refusal = onChange_ ? onChange_(hotkey) : std::nullopt;
  if (!refusal) hotkey_ = hotkey;
  return refusal;
}

}  // namespace zelvora
