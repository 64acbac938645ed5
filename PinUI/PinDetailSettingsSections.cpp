#include "PinUI/PinDetailSettingsSections.hpp"

#include <functional>
#include <optional>

#include "PinCore/PinOperations.hpp"
#include "PinUI/PinAction.hpp"
#include "PinUI/PinButtonStyles.hpp"
#include "PinUI/PinFormRowBuilder.hpp"
#include "PinUI/PinMenu.hpp"
#include "PinUI/PinPopUp.hpp"
#include "PinUI/PinSection.hpp"
#include "PinUI/PinSwitch.hpp"

namespace zelvora {

using namespace ui;
using B = PinFormRowBuilder;

namespace {

// The detail text of a row that can be disabled: the entry's tooltip, only while it is disabled.
std::optional<std::string> reasonWhileDisabled(const PinMenuEntry::ItemInfo& info) {
  return info.isEnabled ? std::nullopt : info.toolTip;
}

}  // namespace

ViewNode PinDetailSettingsSections::menuPopUp(const PinMenuEntry::SubmenuInfo& submenu, const DeclarativeEnvironment&) const {
  const ManagerModel* owner = &model;
  const PinID pin = spec.id;
  auto popUp = PinPopUp<PinMenuChoice>::items(
      submenu.choices, &PinMenuChoice::title, [](const PinMenuChoice& choice) { return choice.isEnabled; },
      [](const PinMenuChoice& choice) { return choice.toolTip; }, submenu.selected,
      [owner, pin](const PinMenuChoice& choice) { owner->actions().perform(pin, choice.action); });
  return popUp.view(measurer).withFixedSize();
}

std::vector<ViewNode> PinDetailSettingsSections::settingsSections(const DeclarativeEnvironment& environment) const {
  const ManagerModel* owner = &model;
  const PinID pin = spec.id;
  const PinMenu menu(l10n);
  const PinOperations operations(spec.content, model.pinCapabilities());
  const auto send = [owner, pin](PinAction action) { return [owner, pin, action] { owner->actions().perform(pin, action); }; };

  // An item entry as a switch row; `canDisable` greys it with its reason while the entry is off
  // limits. The switch sends the entry's toggle, whichever way it is flipped.
  const auto switchRow = [&](const std::optional<PinMenuEntry>& entry, std::optional<std::string> title, bool canDisable,
                             bool toolTipAsDetail) -> B::Entries {
    const auto info = entry ? entry->itemInfo() : std::nullopt;
    if (!info) return {};
    const auto flip = send(info->action);
    auto control = PinSwitch{.label = "", .isOn = info->isOn, .setIsOn = [flip](bool) { flip(); }}.body(environment);
    PinFormRowContent content{.title = title.value_or(info->title)};
    control = std::move(control).withId(controlId(content.title));
    if (canDisable) {
      content.isEnabled = info->isEnabled;
      content.toolTip = info->toolTip;
      content.detail = reasonWhileDisabled(*info);
      control = std::move(control).withDisabled(!info->isEnabled);
    }
    if (toolTipAsDetail) content.detail = info->toolTip;
    return B::buildBlock(PinFormRow::withIcon(std::nullopt, std::move(content), std::move(control)));
  };
  const auto popUpRow = [&](const std::optional<PinMenuEntry>& entry) -> B::Entries {
    const auto info = entry ? entry->submenuInfo() : std::nullopt;
    if (!info) return {};
    return B::buildBlock(PinFormRow::withIcon(std::nullopt, PinFormRowContent{.title = info->title},
                                              menuPopUp(*info, environment).withId(controlId(info->title))));
  };
  const auto buttonRow = [&](const std::optional<PinMenuEntry>& entry, const std::string& buttonTitle, bool canDisable) -> B::Entries {
    const auto info = entry ? entry->itemInfo() : std::nullopt;
    if (!info) return {};
    auto button = pinButtonStyle(PinButtonConfiguration::titled(buttonTitle, send(info->action)), PinButtonVariant::secondary,
                                 PinButtonSize::regular, environment)
                      .withFixedSize()
                      .withId(controlId(info->title));
    PinFormRowContent content{.title = info->title, .detail = info->toolTip};
    if (canDisable) {
      content.isEnabled = info->isEnabled;
      content.toolTip = info->toolTip;
      content.detail = reasonWhileDisabled(*info);
      button = std::move(button).withDisabled(!info->isEnabled);
    }
    return B::buildBlock(PinFormRow::withIcon(std::nullopt, std::move(content), std::move(button)));
  };

  std::vector<ViewNode> sections;
  PinSection pinSection(l10n.string("detail.pin.section"), std::nullopt, [&] {
    return B::buildBlock(switchRow(menu.keepOnTop(spec), std::nullopt, false, false), popUpRow(menu.opacity(spec)));
  });
  sections.push_back(pinSection.body(environment));
  // A frozen pin keeps only how it is shown.
  if (spec.isFrozen()) {
    return sections;
  }

  if (const CaptureSpec* capture = spec.content.capture()) {
    PinSection tracking(l10n.string("detail.refreshAndTracking.section"), std::nullopt, [&] {
      return B::buildBlock(popUpRow(menu.refresh(*capture, operations)), popUpRow(menu.changeAlert(*capture)),
                           popUpRow(menu.followContent(*capture)),
                           switchRow(menu.autoHideSource(spec, operations), std::nullopt, true, false));
    });
    sections.push_back(tracking.body(environment));
  } else if (spec.content.web()) {
    PinSection signIn(l10n.string("detail.signIn.section"), std::nullopt, [&] {
      return B::buildBlock(switchRow(menu.isolateWebSession(spec), menu.isolateWebSessionRowTitle(), false, true),
                           buttonRow(menu.resyncWebSession(spec), l10n.string("detail.signIn.sync"), true),
                           buttonRow(menu.fallbackToBrowserCapture(spec), l10n.string("detail.switchBack"), false));
    });
    sections.push_back(signIn.body(environment));
  }
  return sections;
}

}  // namespace zelvora
