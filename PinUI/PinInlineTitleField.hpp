// PinInlineTitleField: a title that reads as plain text (a soft frame while the pointer is over
// it) and becomes a focused text field when clicked, handing a cleaned-up new title to its owner
// when the user presses Return, moves focus away or clicks elsewhere in the same window. The owner
// keeps the editing flag (it can start and end editing itself; ending it so commits nothing) and
// decides what a new title means. Each edit reports at most once, only a title that is not empty
// and differs from the current one. While a title is edited, and only then, an application-local
// monitor of left mouse downs ends the edit on a click outside the field (its frame and 6 x 3 pt
// of margin). Node builder; main actor only.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "PinUI/L10n.hpp"
#include "PinUI/PinInteraction.hpp"
#include "Platform/UI/Model/EventRouter.hpp"
#include "Platform/UI/Model/ViewNode.hpp"

namespace zelvora {

struct PinInlineTitleField {
  static constexpr const char* fieldId = "titleField.field";
  static constexpr const char* labelId = "titleField.label";
  // How far the field's frame reaches beyond its text; the text stays where plain text would be.
  static constexpr double horizontalMargin = 6;
  static constexpr double verticalMargin = 3;

  std::string title;
  // The owner's editing flag: as read for this render, read again when the field acts, and set.
  bool isEditing = false;
  std::function<bool()> readEditing = {};
  std::function<void(bool)> setEditing = {};
  std::function<void(const std::string&)> onCommit = {};
  ui::EventRouter& events;
  const L10n& l10n;
  PinInteraction hover = {};

  // What an edit that ends with `draft` reports: the draft without white space and line breaks at
  // either end, none when that is empty or the title itself.
  static std::optional<std::string> committedTitle(const std::string& draft, const std::string& title);

  ui::ViewNode body(const ui::DeclarativeEnvironment& environment) const;
};

}  // namespace zelvora
