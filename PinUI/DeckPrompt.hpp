// DeckPrompt: the modal prompts that ask for a deck's name (an alert with a text field) and record
// a deck's hotkey (an alert with a hotkey recorder), brought to the front above every panel. Nothing outlives the call. Main actor only.
#pragma once

#include <optional>
#include <string>

#include "PinCore/Hotkey.hpp"
#include "PinUI/HotkeyRecorder.hpp"
#include "PinUI/L10n.hpp"
#include "Platform/UI/Model/UiContext.hpp"

namespace zelvora {

struct DeckPrompt {
  DeckPrompt() = delete;

  // Activates the application and runs an alert titled `title` (with `message` below it) whose
  // field starts at `initial`, with the buttons `confirm` and "common.cancel". The name entered,
  // trimmed of white space and line breaks at both ends; none when cancelled or left blank.
  static std::optional<std::string> askName(ui::UiContext& ui, const L10n& l10n, const std::string& title,
                                            const std::optional<std::string>& message, const std::string& initial,
                                            const std::string& confirm);

  // Activates the application and runs the alert "deck.hotkeyPrompt.title" with its recorder at
  // `hotkey` and the one button "deck.hotkeyPrompt.done". Every combination recorded goes to
  // `onChange` while it runs (one without command, option or control is refused in place); its
  // text, when it answers one, shows under the recorder. Returns when the user closes the prompt.
  static void editHotkey(ui::UiContext& ui, const L10n& l10n, const std::string& deckName,
                         const std::optional<Hotkey>& hotkey, const HotkeyRecorder::OnChange& onChange);
};

}  // namespace zelvora
