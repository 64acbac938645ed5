// How a settings page turns a settings field and an action into a switch: the switch shows the
// field as the model holds it at this render (reading it registers the page for the model's
// changes), and a flip only calls the action. The page never writes the model, so a change the
// application refuses shows the old value again at the next render. Main actor only.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "PinUI/ManagerModel.hpp"
#include "PinUI/PinFormRow.hpp"
#include "PinUI/PinSwitch.hpp"

namespace zelvora {

// The explicit id of the control of the row titled by `titleKey`, so that it can be found by key
// in any language.
std::string settingsControlId(std::string_view titleKey);

// A row of a settings page: the symbol `icon`, the texts of `titleKey` and `detailKey`, and the
// trailing control under settingsControlId(titleKey). Identified by its title text.
PinFormRow settingsRow(const L10n& l10n, std::string icon, std::string_view titleKey, std::optional<std::string_view> detailKey,
                       ui::ViewNode trailing, bool isEnabled = true);

// A switch over a value read when the page content was computed; a flip calls `set`.
PinSwitch settingsSwitch(bool isOn, std::function<void(bool)> set);

// A switch over `field` of the model's settings; a flip calls the model's current `action`.
PinSwitch settingsSwitch(const ManagerModel& model, bool ManagerSettings::*field,
                         std::function<void(bool)> ManagerActions::*action);

// The same, for an action that takes no argument: a press calls the model's current `action`.
std::function<void()> settingsCommand(const ManagerModel& model, std::function<void()> ManagerActions::*action);

}  // namespace zelvora
