// DeckHotkeyField: the state behind the deck hotkey prompt's recorder: it starts at the deck's
// hotkey and offers each new value (none when cleared) to `onChange`. A text answered refuses the
// change: the recorder shows it and keeps the previous hotkey. None accepts it: the field takes
// the new hotkey. Lives as long as the prompt. Main actor only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "PinCore/Hotkey.hpp"
#include "PinUI/HotkeyRecorder.hpp"

namespace zelvora {

class DeckHotkeyField {
 public:
  static std::shared_ptr<DeckHotkeyField> make(std::optional<Hotkey> hotkey, HotkeyRecorder::OnChange onChange) {
    return std::shared_ptr<DeckHotkeyField>(new DeckHotkeyField(std::move(hotkey), std::move(onChange)));
  }

  const std::optional<Hotkey>& hotkey() const { return hotkey_; }

  // What the recorder hears back for a new value: the refusal text, or none once taken.
  std::optional<std::string> change(const std::optional<Hotkey>& hotkey);

 private:
  DeckHotkeyField(std::optional<Hotkey> hotkey, HotkeyRecorder::OnChange onChange)
      : hotkey_(std::move(hotkey)), onChange_(std::move(onChange)) {}

  std::optional<Hotkey> hotkey_;
  HotkeyRecorder::OnChange onChange_;
};

}  // namespace zelvora
