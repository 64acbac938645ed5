#include "PinUI/SourceSettingsView.hpp"

#include <vector>

#include "PinUI/PinButtonStyles.hpp"
#include "PinUI/PinFormRowBuilder.hpp"
#include "PinUI/PinSection.hpp"
#include "PinUI/SettingsBinding.hpp"

namespace zelvora {

using namespace ui;
using B = PinFormRowBuilder;

ViewNode SourceSettingsView::body(const DeclarativeEnvironment& environment) const {
  const ManagerSettings& settings = model_.settings();
  std::vector<ViewNode> content;
  // The retina row belongs to the stage, which only matters where a source can be hidden or kept
  // drawing; without either, the whole section goes.
  if (settings.canTakeOverSystemHiding || settings.canKeepCoveredSourcesDrawing) {
    PinSection refreshing(l10n_.string("settings.keepRefreshing.section"), std::nullopt, [&] {
      B::Entries rows;
      const auto add = [&](bool present, const char* icon, const char* titleKey, const char* detailKey, bool ManagerSettings::*field,
                           std::function<void(bool)> ManagerActions::*action) {
        if (!present) return;
        for (auto& entry : B::buildBlock(settingsRow(l10n_, icon, titleKey, detailKey, settingsSwitch(model_, field, action).body(environment)))) {
          rows.push_back(std::move(entry));
        }
      };
      add(settings.canTakeOverSystemHiding, "dock.arrow.down.rectangle", "settings.takeOverHiding.title", "settings.takeOverHiding.detail",
          &ManagerSettings::takeOverSystemHiding, &ManagerActions::setTakeOverSystemHiding);
      add(settings.canKeepCoveredSourcesDrawing, "rectangle.on.rectangle", "settings.keepCoveredDrawing.title",
          "settings.keepCoveredDrawing.detail", &ManagerSettings::keepCoveredSourcesDrawing, &ManagerActions::setKeepCoveredSourcesDrawing);
      add(settings.canConfigureVirtualDisplay, "4k.tv", "settings.retinaStage.title", "settings.retinaStage.detail",
          &ManagerSettings::virtualDisplayRetina, &ManagerActions::setVirtualDisplayRetina);
      return rows;
    });
    content.push_back(refreshing.body(environment));
  }

  PinSection hidden(l10n_.string("settings.hiddenSources.section"), l10n_.string("settings.hiddenSources.footer"), [&] {
    auto restore = pinButtonStyle(PinButtonConfiguration::titled(l10n_.string("settings.hiddenSources.restoreAll"),
                                                                 settingsCommand(model_, &ManagerActions::restoreAllHiddenSources)),
                                  PinButtonVariant::secondary, PinButtonSize::regular, environment)
                       .withDisabled(settings.hiddenSourceCount == 0)
                       .withHelp(l10n_.string("settings.hiddenSources.restoreAll.help"));
    PinFormRowContent row{.title = l10n_.format("settings.hiddenSources.count", {settings.hiddenSourceCount}),
                          .detail = l10n_.string("settings.hiddenSources.detail")};
    return B::buildBlock(PinFormRow::withIcon("macwindow.on.rectangle", std::move(row),
                                              std::move(restore).withId(settingsControlId("settings.hiddenSources.count"))));
  });
  content.push_back(hidden.body(environment));
  return PinSettingsPage{std::move(content)}.body(environment);
}

}  // namespace zelvora
