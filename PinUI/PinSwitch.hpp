// PinSwitch: the system switch at the regular control size, its label not shown but read to
// assistive tools. The value belongs to the caller, who hears the user's changes. Node builder;
// main actor only.
#pragma once

#include <functional>
#include <string>

#include "Platform/UI/Model/DeclarativeHost.hpp"
#include "Platform/UI/Model/ViewNode.hpp"

namespace zelvora {

struct PinSwitch {
  std::string label = {};  // shown as it is
  bool isOn = false;
  std::function<void(bool)> setIsOn = {};

  ui::ViewNode body(const ui::DeclarativeEnvironment& environment) const;
};

}  // namespace zelvora
