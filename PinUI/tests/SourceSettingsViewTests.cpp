#include "PinUI/SourceSettingsView.hpp"

#include <gtest/gtest.h>

#include "PinUI/tests/SettingsPageFixture.hpp"

namespace zelvora {
namespace {

using testing::SettingsPageFixture;

class SourceSettingsViewTest : public ::testing::Test, public SettingsPageFixture {};

TEST_F(SourceSettingsViewTest, ShowsOnlyTheSwitchesTheSystemSupports) {
  struct Case {
    const char* name;
    bool takeOver, keepDrawing, retina;
    std::vector<const char*> rows;
  };
  const Case cases[] = {
      {"nothing supported", false, false, false, {}},
      {"only the stage", false, false, true, {}},
      {"only covered drawing", false, true, false, {"settings.keepCoveredDrawing.title"}},
      {"hiding and the stage", true, false, true, {"settings.takeOverHiding.title", "settings.retinaStage.title"}},
      {"everything",
       true,
       true,
       true,
       {"settings.takeOverHiding.title", "settings.keepCoveredDrawing.title", "settings.retinaStage.title"}},
  };
  const std::vector<const char*> all = {"settings.takeOverHiding.title", "settings.keepCoveredDrawing.title",
                                        "settings.retinaStage.title"};
  show(ManagerPage::source);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    settle([&](ManagerSettings& settings) {
      settings.canTakeOverSystemHiding = c.takeOver;
      settings.canKeepCoveredSourcesDrawing = c.keepDrawing;
      settings.canConfigureVirtualDisplay = c.retina;
    });
    EXPECT_EQ(shows("settings.keepRefreshing.section"), !c.rows.empty());
    EXPECT_TRUE(shows("settings.hiddenSources.section"));
    for (const char* key : all) {
      const bool listed = std::find(c.rows.begin(), c.rows.end(), std::string_view(key)) != c.rows.end();
      EXPECT_EQ(row(key) != nullptr, listed) << key;
    }
  }
}

TEST_F(SourceSettingsViewTest, SwitchesAskTheApplicationAndShowTheModel) {
  show(ManagerPage::source);
  settle([](ManagerSettings& settings) {
    settings.canConfigureVirtualDisplay = true;
    settings.keepCoveredSourcesDrawing = false;
  });
  EXPECT_EQ(control("settings.keepCoveredDrawing.title")->node->isOn, false);
  EXPECT_EQ(control("settings.takeOverHiding.title")->node->isOn, true);
  ASSERT_TRUE(host->toggle(settingsControlId("settings.takeOverHiding.title")));
  ASSERT_TRUE(host->toggle(settingsControlId("settings.keepCoveredDrawing.title")));
  ASSERT_TRUE(host->toggle(settingsControlId("settings.retinaStage.title")));
  EXPECT_EQ(calls, (std::vector<std::string>{"setTakeOverSystemHiding(false)", "setKeepCoveredSourcesDrawing(true)",
                                             "setVirtualDisplayRetina(true)"}));
}

TEST_F(SourceSettingsViewTest, RestoringNeedsAHiddenSourceAndIsCalledOncePerPress) {
  show(ManagerPage::source);
  const std::string restore = text("settings.hiddenSources.restoreAll");
  for (const std::int64_t count : {std::int64_t{0}, std::int64_t{3}}) {
    SCOPED_TRACE(count);
    calls.clear();
    settle([&](ManagerSettings& settings) { settings.hiddenSourceCount = count; });
    EXPECT_NE(host->layout().find(l10n.format("settings.hiddenSources.count", {count})), nullptr);
    EXPECT_EQ(control("settings.hiddenSources.count")->node->disabled, count == 0);
    EXPECT_EQ(host->tap(restore), count > 0);
    EXPECT_EQ(calls, count > 0 ? std::vector<std::string>{"restoreAllHiddenSources()"} : std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace zelvora
