#include "PinUI/SettingsBinding.hpp"

namespace zelvora {

std::string settingsControlId(std::string_view titleKey) { return std::string(titleKey) + ".control"; }

PinFormRow settingsRow(const L10n& l10n, std::string icon, std::string_view titleKey, std::optional<std::string_view> detailKey,
                       ui::ViewNode trailing, bool isEnabled) {
  PinFormRowContent content{.title = l10n.string(titleKey), .isEnabled = isEnabled};
  if (detailKey) content.detail = l10n.string(*detailKey);
  return PinFormRow::withIcon(std::move(icon), std::move(content), std::move(trailing).withId(settingsControlId(titleKey)));
}

PinSwitch settingsSwitch(bool isOn, std::function<void(bool)> set) {
  return PinSwitch{.label = {}, .isOn = isOn, .setIsOn = std::move(set)};
}

PinSwitch settingsSwitch(const ManagerModel& model, bool ManagerSettings::*field,
                         std::function<void(bool)> ManagerActions::*action) {
  const ManagerModel* owner = &model;
  // The actions are read when the switch flips, so callbacks assigned later are the ones called.
  return settingsSwitch(model.settings().*field, [owner, action](bool value) {
    auto call = owner->actions().*action;
    if (call) call(value);
  });
}

std::function<void()> settingsCommand(const ManagerModel& model, std::function<void()> ManagerActions::*action) {
  const ManagerModel* owner = &model;
  return [owner, action] {
    auto call = owner->actions().*action;
    if (call) call();
  };
}

}  // namespace zelvora
