#include "PinUI/PinInteraction.hpp"

namespace zelvora {

PinInteractionStates::PinInteractionStates(ui::ObservationCenter& observation)
    : table_(std::make_shared<Table>(observation, std::map<std::string, Flags>{})) {}

PinInteraction PinInteractionStates::operator[](const std::string& key) const {
  const auto& table = table_->get();
  const auto found = table.find(key);
  const Flags flags = found == table.end() ? Flags{} : found->second;
  std::weak_ptr<Table> weak = table_;
  return PinInteraction{
      .isHovered = flags.hovered,
      .isPressed = flags.pressed,
      .onHover = [weak, key](bool inside) { write(weak, key, &Flags::hovered, inside); },
      .onPress = [weak, key](bool down) { write(weak, key, &Flags::pressed, down); },
  };
}

void PinInteractionStates::write(const std::weak_ptr<Table>& table, const std::string& key, bool Flags::*flag,
                                 bool value) {
  const auto held = table.lock();
  if (!held) return;
  held->modify([&](std::map<std::string, Flags>& flags) {
    Flags& entry = flags[key];
    entry.*flag = value;
    // A view at rest keeps nothing, so the table holds only what the pointer touches now.
    if (!entry.hovered && !entry.pressed) flags.erase(key);
  });
}

}  // namespace zelvora
