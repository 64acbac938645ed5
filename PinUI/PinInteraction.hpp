// PinInteraction: the hover and press state a styled button or a selectable row keeps as its own
// view state between renders, and PinInteractionStates, where a body keeps them by a key its owner
// chooses (one store serves a whole body). A key reads false until the pointer reaches its view;
// reading it during a render makes the body render again when it changes. Main actor only.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "Platform/UI/Model/Observation.hpp"

namespace zelvora {

// One view's state as read for this render, with the handlers that change it (given to the view's
// node as its hover and press handlers). Without handlers the state never changes.
struct PinInteraction {
  bool isHovered = false;
  bool isPressed = false;
  std::function<void(bool)> onHover = {};
  std::function<void(bool)> onPress = {};
};

class PinInteractionStates {
 public:
  explicit PinInteractionStates(ui::ObservationCenter& observation);

  // The state kept under `key`; its handlers hold the store weakly, so a node that outlives it
  // changes nothing.
  PinInteraction operator[](const std::string& key) const;

 private:
  struct Flags {
    bool hovered = false;
    bool pressed = false;
  };
  using Table = ui::Observed<std::map<std::string, Flags>>;

  static void write(const std::weak_ptr<Table>& table, const std::string& key, bool Flags::*flag, bool value);

  std::shared_ptr<Table> table_;
};

}  // namespace zelvora
