#include "PinUI/DeckPrompt.hpp"

#include "PinCore/UnicodeText.hpp"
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

}  // namespace zelvora
