#include "PinUI/DeckPrompt.hpp"

#include "PinCore/UnicodeText.hpp"
#include "PinUI/DeckHotkeyField.hpp"
#include "PinUI/HotkeyRecordingSession.hpp"
#include "PinUI/HotkeyText.hpp"
#include "PinUI/L10nAccessors.hpp"

namespace zelvora {

std::optional<std::string> DeckPrompt::askName(ui::UiContext& ui, const L10n& l10n, const std::string& title,
                                               const std::optional<std::string>& message, const std::string& initial,
                                               const std::string& confirm) {
  ui::AlertSpec spec;
  spec.message = title;
  spec.informative = message.value_or("");
  spec.buttons = {confirm, L10n::Common(l10n).cancel()};
  spec.accessory = ui::TextFieldAccessory{initial, L10n::Deck(l10n).newPromptPlaceholder()};
  // The prompt comes to the front even while another application is active.
  ui.windows().setAppActive(true);
  const ui::AlertResult result = ui.alerts().runModal(spec);
  if (result.response != ui::alertFirstButtonReturn) return std::nullopt;
  const std::string_view name = unicode::trimmingWhitespaceAndNewlines(result.text);
  if (name.empty()) return std::nullopt;
  return std::string(name);
}

void DeckPrompt::editHotkey(ui::UiContext& ui, const L10n& l10n, const std::string& deckName,
                            const std::optional<Hotkey>& hotkey, const HotkeyRecorder::OnChange& onChange) {
  const L10n::Deck texts(l10n);
  auto field = DeckHotkeyField::make(hotkey, onChange);
  ui::AlertSpec spec;
  spec.message = texts.hotkeyPromptTitle(deckName);
  spec.informative = texts.hotkeyPromptMessage();
  spec.buttons = {texts.hotkeyPromptDone()};
  ui::HotkeyRecorderAccessory recorder;
  recorder.initialText = hotkey ? displayString(*hotkey, l10n) : std::string();
  recorder.onChange = [field, &l10n](const std::optional<ui::RecordedKey>& recorded) -> std::optional<std::string> {
    if (!recorded) return field->change(std::nullopt);
    const auto event = ui::makeKeyEvent(ui::EventType::keyDown, recorded->keyCode, recorded->modifierFlags);
    const HotkeyRecordingSession::Key key = HotkeyRecordingSession::key(*event);
    if (key.kind == HotkeyRecordingSession::Key::Kind::clear) return field->change(std::nullopt);
    if (key.kind != HotkeyRecordingSession::Key::Kind::hotkey) return std::nullopt;
    if (!key.hotkey.hasRequiredModifier()) return L10n::Hotkey(l10n).errorMissingModifier();
    return field->change(key.hotkey);
  };
  spec.accessory = std::move(recorder);
  ui.windows().setAppActive(true);
  // Every accepted change has gone through onChange already; the button only closes the prompt.
  static_cast<void>(ui.alerts().runModal(spec));
}

}  // namespace zelvora
