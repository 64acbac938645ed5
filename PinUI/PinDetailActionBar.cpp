#include "PinUI/PinDetailActionBar.hpp"

#include <functional>
#include <optional>

#include "PinCore/PinOperations.hpp"
#include "PinUI/DesignTokens.hpp"
#include "PinUI/OperationReason.hpp"
#include "PinUI/PinAction.hpp"
#include "PinUI/PinButtonStyles.hpp"
#include "PinUI/PinMenu.hpp"

namespace zelvora {

using namespace ui;

namespace {

struct Command {
  std::string title;
  PinButtonVariant variant;
  std::function<void()> run;
  std::optional<std::string> toolTip = std::nullopt;
  bool isEnabled = true;
};

}  // namespace

std::vector<ViewNode> PinDetailActionBar::primaryActionButtons(const DeclarativeEnvironment& environment) const {
  const ManagerModel* owner = &model;
  const PinID pin = spec.id;
  const PinMenu menu(l10n);
  const PinOperations operations(spec.content, model.pinCapabilities());
  const auto perform = [owner, pin](PinAction action) { return [owner, pin, action] { owner->actions().perform(pin, action); }; };
  const std::function<void()> showPin = [owner, pin] { owner->actions().showPin(pin); };
  const std::function<void()> showSource = [owner, pin] { owner->actions().showSource(pin); };
  const WebPinSpec* web = spec.content.web();

  std::vector<Command> commands;
  // A button made from a menu entry exists only when the entry is an item; it keeps the entry's
  // title and action (and, for freezing, its tooltip), not its state.
  const auto fromEntry = [&](const std::optional<PinMenuEntry>& entry, bool withToolTip) {
    const auto info = entry ? entry->itemInfo() : std::nullopt;
    if (!info) return;
    commands.push_back({info->title, PinButtonVariant::secondary, perform(info->action),
                        withToolTip ? std::optional<std::string>(info->toolTip.value_or(info->title)) : std::nullopt});
  };
  if (!spec.frozen) {
    commands.push_back({l10n.string("detail.showPin"), PinButtonVariant::primary, showPin});
    if (web) {
      commands.push_back({l10n.string("detail.openOriginalPage"), PinButtonVariant::secondary, showSource,
                          menu.openWebInBrowserTitle(*web)});
    } else {
      const std::string title = l10n.string("detail.showSourceWindow");
      commands.push_back({title, PinButtonVariant::secondary, showSource,
                          reason(operations.bringSourceToFront, l10n).value_or(title),
                          operations.bringSourceToFront.isAllowed()});
    }
    fromEntry(web ? menu.reloadWeb(spec) : menu.repick(spec), false);
    fromEntry(menu.freeze(spec), true);
  } else {
    commands.push_back({l10n.string("menu.unfreeze"), PinButtonVariant::primary, perform(PinAction::unfreeze())});
    commands.push_back({l10n.string("detail.showPin"), PinButtonVariant::secondary, showPin});
    commands.push_back({l10n.string("toolbar.refreshFrozen"), PinButtonVariant::secondary, perform(PinAction::refreshFrozen())});
    commands.push_back({l10n.string("menu.copyImage"), PinButtonVariant::secondary, perform(PinAction::copyFrozenImage())});
    if (web) {
      commands.push_back({l10n.string("detail.openOriginalPage"), PinButtonVariant::secondary, showSource,
                          menu.openWebInBrowserTitle(*web)});
    }
  }

  std::vector<ViewNode> buttons;
  for (Command& command : commands) {
    const std::string id = "detail.action." + command.title;
    auto button = pinButtonStyle(PinButtonConfiguration::titled(command.title, command.run, interactions[id]), command.variant,
                                 PinButtonSize::regular, environment)
                      .withDisabled(!command.isEnabled)
                      .withFixedSize()
                      .withId(id);
    if (command.toolTip) button = std::move(button).withHelp(*command.toolTip);
    buttons.push_back(std::move(button));
  }
  return buttons;
}

ViewNode PinDetailActionBar::closeButton(const DeclarativeEnvironment& environment) const {
  const ManagerModel* owner = &model;
  const PinID pin = spec.id;
  auto configuration = PinButtonConfiguration::titled(
      l10n.string("detail.closePin"), [owner, pin] { owner->actions().perform(pin, PinAction::close()); }, interactions[closeId]);
  configuration.role = PinButtonRole::destructive;
  return pinButtonStyle(std::move(configuration), PinButtonVariant::destructive, PinButtonSize::regular, environment)
      .withFixedSize()
      .withId(closeId);
}

ViewNode PinDetailActionBar::body(const DeclarativeEnvironment& environment) const {
  std::vector<ViewNode> oneRow = primaryActionButtons(environment);
  auto gap = Spacer();
  gap.minLength = PinSpacing::xs;
  oneRow.push_back(std::move(gap));
  oneRow.push_back(closeButton(environment));
  auto twoRows = VStack({HStack(primaryActionButtons(environment), PinSpacing::xs), HStack({Spacer(), closeButton(environment)}, PinSpacing::xs)},
                        PinSpacing::xs)
                     .withAlignment(Alignment::leading());
  return ViewThatFits({HStack(std::move(oneRow), PinSpacing::xs).withId(oneRowId), std::move(twoRows).withId(twoRowsId)});
}

}  // namespace zelvora
