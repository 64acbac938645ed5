// DeckPrompt: the modal prompt that asks for a deck's name: an alert with a text field, brought to
// the front above every panel. Nothing outlives the call. Main actor only.
#pragma once

#include <optional>
#include <string>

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
};

}  // namespace zelvora
