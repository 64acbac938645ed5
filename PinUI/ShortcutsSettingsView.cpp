#include "PinUI/ShortcutsSettingsView.hpp"

#include <vector>

#include "PinUI/HotkeyText.hpp"
#include "PinUI/PinFormRowBuilder.hpp"
#include "PinUI/PinKeyCaps.hpp"
#include "PinUI/PinSection.hpp"
#include "PinUI/PinStatusViews.hpp"
#include "PinUI/SettingsBinding.hpp"

namespace zelvora {

using namespace ui;
using B = PinFormRowBuilder;

ViewNode ShortcutsSettingsView::hotkeyControl(const std::optional<Hotkey>& hotkey, HotkeyRecorder::OnChange set) const {
  if (model_.settings().canRecordHotkeys) return zelvora::HotkeyRecorder{hotkey, std::move(set)}.view(ui_, l10n_);
  if (hotkey) return PinKeyCaps::fromHotkey(*hotkey, l10n_).view();
  return PinStatusText(l10n_.string("settings.hotkey.notSet"));
}

ViewNode ShortcutsSettingsView::body(const DeclarativeEnvironment& environment) const {
  const ManagerSettings& settings = model_.settings();
  const ManagerModel* owner = &model_;
  std::vector<ViewNode> content;

  PinSection global(l10n_.string("settings.globalHotkeys.section"), l10n_.string("settings.globalHotkeys.footer"), [&] {
    auto startPicking = hotkeyControl(settings.startPickingHotkey, [owner](std::optional<Hotkey> hotkey) {
      return owner->actions().setStartPickingHotkey(hotkey);
    });
    std::optional<B::Entries> toggleAll;
    if (settings.canRecordHotkeys) {
      auto control = hotkeyControl(settings.toggleAllPinsHotkey, [owner](std::optional<Hotkey> hotkey) {
        return owner->actions().setToggleAllPinsHotkey(hotkey);
      });
      toggleAll = B::buildBlock(settingsRow(l10n_, "eye.slash", "hotkey.action.toggleAllPins", std::nullopt, std::move(control)));
    }
    return B::buildBlock(
        settingsRow(l10n_, "viewfinder", "hotkey.action.startPicking", "settings.startPicking.detail", std::move(startPicking)),
        B::buildOptional(std::move(toggleAll)));
  });
  content.push_back(global.body(environment));

  if (settings.selectionKeys) {
    const SelectionKeys& keys = *settings.selectionKeys;
    const auto caps = [this](std::vector<Hotkey> hotkeys) {
      std::vector<std::string> names;
      for (const Hotkey& hotkey : hotkeys) names.push_back(keyDisplayName(hotkey, l10n_));
      return PinKeyCaps::fromKeys(names).view();
    };
    // The enter key is not listed: it only confirms what is already chosen.
    PinSection selection(l10n_.string("settings.selectionKeys.section"), l10n_.string("settings.selectionKeys.footer"), [&] {
      return B::buildBlock(
          settingsRow(l10n_, "arrow.up.arrow.down", "settings.selectionKeys.level", std::nullopt, caps({keys.arrowUp, keys.arrowDown})),
          settingsRow(l10n_, "macwindow", "settings.selectionKeys.wholeWindow", std::nullopt, caps({keys.wholeWindow})),
          settingsRow(l10n_, "snowflake", "settings.selectionKeys.freezeMode", std::nullopt, caps({keys.freezeMode})),
          settingsRow(l10n_, "escape", "settings.selectionKeys.exit", std::nullopt, caps({keys.escape})));
    });
    content.push_back(selection.body(environment));
  }
  return PinSettingsPage{std::move(content)}.body(environment);
}

}  // namespace zelvora
