#include "PinUI/DeckHotkeyField.hpp"

namespace zelvora {

std::optional<std::string> DeckHotkeyField::change(const std::optional<Hotkey>& hotkey) {
  std::optional<std::string> refusal = onChange_ ? onChange_(hotkey) : std::nullopt;
  if (!refusal) hotkey_ = hotkey;
  return refusal;
}

ui::ViewNode DeckHotkeyField::view(ui::UiContext& ui, const L10n& l10n) {
  HotkeyRecorder recorder;
  recorder.hotkey = hotkey_;
  recorder.onChange = [weakSelf = weak_from_this()](std::optional<Hotkey> hotkey) -> std::optional<std::string> {
    const auto self = weakSelf.lock();
    if (!self) return std::nullopt;
    return self->change(hotkey);
  };
  return recorder.view(ui, l10n);
}

}  // namespace zelvora
