// DeckCommand: what a deck's context menu (and the manager, for one deck) asks the application to
// do with the deck: give it a mode, ask for a new name, ask for a new hotkey, or dissolve it (its
// pins stay as free pins). Plain value; main executor.
#pragma once

#include <utility>
#include <variant>

#include "PinCore/PinDeck.hpp"

namespace zelvora {

class DeckCommand {
 public:
  struct SetMode {
    DeckMode mode;
    friend bool operator==(const SetMode&, const SetMode&) = default;
  };
  struct Rename {
    friend bool operator==(const Rename&, const Rename&) = default;
  };
  struct EditHotkey {
    friend bool operator==(const EditHotkey&, const EditHotkey&) = default;
  };
  struct Dissolve {
    friend bool operator==(const Dissolve&, const Dissolve&) = default;
  };
  using Value = std::variant<SetMode, Rename, EditHotkey, Dissolve>;

  static DeckCommand setMode(DeckMode mode) { return DeckCommand(SetMode{std::move(mode)}); }
  static DeckCommand rename() { return DeckCommand(Rename{}); }
  static DeckCommand editHotkey() { return DeckCommand(EditHotkey{}); }
  static DeckCommand dissolve() { return DeckCommand(Dissolve{}); }

  const Value& value() const { return value_; }
  template <typename Case>
  const Case* as() const {
    return std::get_if<Case>(&value_);
  }

  friend bool operator==(const DeckCommand&, const DeckCommand&) = default;

 private:
  explicit DeckCommand(Value value) : value_(std::move(value)) {}
  Value value_;
};

}  // namespace zelvora
