// DeckHotkeyField: the body of the deck hotkey prompt: a hotkey recorder that starts at the deck's
// hotkey and offers each new value (none when cleared) to `onChange`. A text answered refuses the
// change: the recorder shows it and keeps the previous hotkey. None accepts it: the field takes
// the new hotkey. Lives as long as the prompt. Main actor only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "PinCore/Hotkey.hpp"
#include "PinUI/HotkeyRecorder.hpp"
#include "PinUI/L10n.hpp"
#include "Platform/UI/Model/UiContext.hpp"
#include "Platform/UI/Model/ViewNode.hpp"

namespace zelvora {

class DeckHotkeyField : public std::enable_shared_from_this<DeckHotkeyField> {
 public:
  static std::shared_ptr<DeckHotkeyField> make(std::optional<Hotkey> hotkey, HotkeyRecorder::OnChange onChange) {
    return std::shared_ptr<DeckHotkeyField>(new DeckHotkeyField(std::move(hotkey), std::move(onChange)));
  }

  const std::optional<Hotkey>& hotkey() const { return hotkey_; }

  // What the recorder hears back for a new value: the refusal text, or none once taken.
  std::optional<std::string> change(const std::optional<Hotkey>& hotkey);

  // The recorder at the field's hotkey, stretched across the width it is given.
  ui::ViewNode view(ui::UiContext& ui, const L10n& l10n);

 private:
  DeckHotkeyField(std::optional<Hotkey> hotkey, HotkeyRecorder::OnChange onChange)
      : hotkey_(std::move(hotkey)), onChange_(std::move(onChange)) {}

  std::optional<Hotkey> hotkey_;
  HotkeyRecorder::OnChange onChange_;
};

}  // namespace zelvora
