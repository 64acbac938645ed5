// What the settings pages' tests share: the interface test environment, the English string
// tables, a manager model whose actions write what they were called with into `calls`, and a host
// showing one page of the model. Test thread only.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "PinUI/L10n.hpp"
#include "PinUI/ManagerModel.hpp"
#include "PinUI/PinSection.hpp"
#include "PinUI/SettingsBinding.hpp"
#include "PinUI/SettingsPageViews.hpp"
#include "PinUI/SymbolSet.hpp"
#include "Platform/UI/testing/UiTestEnvironment.hpp"

namespace zelvora::testing {

class SettingsPageFixture {
 public:
  SettingsPageFixture() {
    test.symbols().add(pinSymbolNames());
    ManagerActions actions;
    const auto record = [this](std::string call) { calls.push_back(std::move(call)); };
    const auto flag = [record](std::string name) { return [record, name](bool value) { record(name + "(" + (value ? "true" : "false") + ")"); }; };
    const auto command = [record](std::string name) { return [record, name] { record(name + "()"); }; };
    actions.setLaunchAtLogin = flag("setLaunchAtLogin");
    actions.setHidePinsInScreenshots = flag("setHidePinsInScreenshots");
    actions.setDefaultKeepOnTop = flag("setDefaultKeepOnTop");
    actions.setDeckPopsOnChange = flag("setDeckPopsOnChange");
    actions.setWebCardAutoSleepEnabled = flag("setWebCardAutoSleepEnabled");
    actions.setTakeOverSystemHiding = flag("setTakeOverSystemHiding");
    actions.setKeepCoveredSourcesDrawing = flag("setKeepCoveredSourcesDrawing");
    actions.setVirtualDisplayRetina = flag("setVirtualDisplayRetina");
    actions.setAutomaticallyChecksForUpdates = flag("setAutomaticallyChecksForUpdates");
    actions.openLoginItemsSettings = command("openLoginItemsSettings");
    actions.restoreAllHiddenSources = command("restoreAllHiddenSources");
    actions.checkForUpdates = command("checkForUpdates");
    actions.exportLogs = command("exportLogs");
    actions.setWebCardAutoSleepMinutes = [record](std::int64_t minutes) {
      record("setWebCardAutoSleepMinutes(" + std::to_string(minutes) + ")");
    };
    actions.setAppLanguage = [record](AppLanguage language) {
      record("setAppLanguage(" + std::to_string(static_cast<int>(language.value())) + ")");
    };
    actions.setDefaultOpacity = [record](Opacity opacity) {
      record("setDefaultOpacity(" + std::to_string(static_cast<int>(opacity)) + ")");
    };
    actions.openPermissionSettings = [record](Permission permission) {
      record(std::string("openPermissionSettings(") + (permission == Permission::accessibility ? "accessibility" : "other") + ")");
    };
    model.setActions(std::move(actions));
  }

  // Shows `page` of the model in a host 560 pt wide.
  void show(ManagerPage page) {
    model.setPage(page);
    host = test.ui().makeDeclarativeHost(
        [this, views = settingsPageViews(test.ui(), model, l10n)](const ui::DeclarativeEnvironment& environment) {
          return views(model.page(), environment).value_or(ui::Text("no page"));
        },
        560);
  }

  // Changes the settings the way the application does, then lets the host render.
  template <class Change>
  void settle(Change change) {
    model.modifySettings(std::move(change));
    test.runUntilIdle();
  }

  std::string text(std::string_view key) const { return l10n.string(key); }
  // The row titled by the text of `titleKey`, or null.
  const ui::LaidOutNode* row(std::string_view titleKey) const {
    return host->layout().find(PinSection::rowNodeId(PinFormResolvedID::keyed(text(titleKey), 0)));
  }
  // The trailing control of that row, or null.
  const ui::LaidOutNode* control(std::string_view titleKey) const { return host->layout().find(settingsControlId(titleKey)); }
  // Whether a node shows the text of `key` anywhere on the page.
  bool shows(std::string_view key) const { return host->layout().find(text(key)) != nullptr; }

  ui::testing::UiTestEnvironment test;  // declared first: it goes last
  L10n l10n{std::filesystem::path(ZELVORA_SOURCE_BUNDLE_DIR),
            [] { return LanguageInputs{std::nullopt, std::vector<std::string>{"en"}, {}}; }};
  ManagerModel model{test.ui().observation(), l10n};
  std::vector<std::string> calls;
  std::unique_ptr<ui::DeclarativeHost> host;
};

// The first node of `kind` at or below `node`, or null.
inline const ui::LaidOutNode* firstOfKind(const ui::LaidOutNode* node, ui::NodeKind kind) {
  if (!node) return nullptr;
  if (node->kind() == kind) return node;
  for (const auto& child : node->children) {
    if (const auto* found = firstOfKind(&child, kind)) return found;
  }
  return nullptr;
}

}  // namespace zelvora::testing
