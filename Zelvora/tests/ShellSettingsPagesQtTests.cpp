// Offscreen through the Qt backend: the manager window's settings pages over the settings a running
// shell fills on the simulated desktop. Each page draws the rows this desktop offers and leaves out
// the rest; a click on the hide-in-screenshots switch reaches the action while the switch keeps
// showing the model's value.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "PinUI/ManagerWindowController.hpp"
#include "PinUI/PinSection.hpp"
#include "PinUI/SettingsBinding.hpp"
#include "PinUI/SettingsPageViews.hpp"
#include "PinUI/SymbolSet.hpp"
#include "Platform/Foundation/UserDefaults.hpp"
#include "Platform/UI/Qt/QtDeclarativeView.hpp"
#include "Platform/UI/Qt/testing/HostClicks.hpp"
#include "Platform/UI/Qt/testing/QtTestUi.hpp"
#include "Zelvora/AppDelegate.hpp"
#include "Zelvora/AppShellParts.hpp"
#include "Zelvora/tests/ShellTestWorld.hpp"

namespace zelvora {
namespace {

using ui::qt::testing::QtTestUi;

// A shell launched over the demo desktop, and the manager window over its model.
class ShellSettingsPagesTest : public ::testing::Test {
 protected:
  ShellSettingsPagesTest() {
    ui.symbols.add(pinSymbolNames());
    parts = std::make_shared<AppShellParts>(world.borrowed(*ui.context));
    delegate = AppDelegate::make(env, parts, {"1.2 (34)", [] {}});
    delegate->applicationDidFinishLaunching();
    env.runUntilIdle();

    ManagerModel& model = parts->managerModel();
    ManagerActions actions;
    actions.setHidePinsInScreenshots = [this](bool value) { asked.push_back(value); };
    model.setActions(std::move(actions));
    manager = std::make_unique<ManagerWindowController>(
        *ui.context, model, l10n, foundation::UserDefaults::inMemory(), settingsPageViews(*ui.context, model, l10n),
        [this](const ui::Window& window, const std::shared_ptr<ui::View>& view, ui::DeclarativeHost& host) {
          ui::qt::showDeclarativeBody(ui.backend, window, view, host);
          bodies.push_back({view, &host});
        });
  }
  ~ShellSettingsPagesTest() override {
    if (auto window = manager->hostWindow()) window->close();
    manager.reset();
    delegate.reset();
    parts.reset();
    env.runUntilIdle();
    world.desktop.release();
  }

  void show(ManagerPage page) {
    manager->show(page);
    env.runUntilIdle();
  }

  bool showsRow(std::string_view titleKey) const {
    const std::string id = PinSection::rowNodeId(PinFormResolvedID::keyed(l10n.string(titleKey), 0));
    for (const auto& body : bodies) {
      if (body.host->layout().find(id)) return true;
    }
    return false;
  }

  // The centre of the control of the row titled by `titleKey`, in the window's coordinates.
  std::optional<Point> controlCentre(std::string_view titleKey) const {
    for (const auto& body : bodies) {
      if (const auto* node = body.host->layout().find(settingsControlId(titleKey))) {
        const Rect box = node->controlFrame.isEmpty() ? node->frame : node->controlFrame;
        return body.view->convertTo({box.midX(), box.midY()}, nullptr);
      }
    }
    return std::nullopt;
  }

  struct Body {
    std::shared_ptr<ui::View> view;
    ui::DeclarativeHost* host;
  };

  QtTestUi ui;
  runtime::TestEnv& env = ui.env;
  testing::ShellTestWorld world{env};
  L10n& l10n = world.l10n;
  std::shared_ptr<AppShellParts> parts;
  std::shared_ptr<AppDelegate> delegate;
  std::unique_ptr<ManagerWindowController> manager;
  std::vector<Body> bodies;
  std::vector<bool> asked;
};

TEST_F(ShellSettingsPagesTest, EachPageDrawsTheRowsThisDesktopOffers) {
  struct Case {
    ManagerPage page;
    std::vector<std::string_view> shown;
    std::vector<std::string_view> leftOut;
  };
  const Case cases[] = {
      // From the build folder the login item is there, unavailable, with its reason.
      {ManagerPage::general,
       {"settings.hideInScreenshots.title", "settings.autoSleep.title", "settings.launchAtLogin.title"},
       {}},
      {ManagerPage::shortcuts,
       {"hotkey.action.startPicking", "hotkey.action.toggleAllPins", "settings.selectionKeys.level"},
       {}},
      {ManagerPage::source,
       {"settings.takeOverHiding.title", "settings.retinaStage.title"},
       {"settings.keepCoveredDrawing.title"}},
      {ManagerPage::browser, {"settings.webData.title"}, {}},
      {ManagerPage::permissions,
       {"settings.permission.screenRecording.title", "settings.permission.accessibility.title"},
       {}},
      {ManagerPage::about, {"settings.diagnostics.title"}, {"settings.autoUpdate.title"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(rawValue(c.page));
    show(c.page);
    EXPECT_FALSE(ui.grab(*manager->hostWindow()).isNull());
    for (auto key : c.shown) EXPECT_TRUE(showsRow(key)) << key;
    for (auto key : c.leftOut) EXPECT_FALSE(showsRow(key)) << key;
  }
}

TEST_F(ShellSettingsPagesTest, ClickingTheHideInScreenshotsSwitchReachesTheActionAndKeepsTheModelsValue) {
  show(ManagerPage::general);
  const auto centre = controlCentre("settings.hideInScreenshots.title");
  ASSERT_TRUE(centre);
  ui::qt::testing::clickWindow(ui, *manager->hostWindow(), *centre);
  env.runUntilIdle();
  EXPECT_EQ(asked, std::vector<bool>{true});
  // The application took nothing: a refresh redraws the page with the model's value, and a
  // second click asks for the same value again.
  parts->refreshSystemState();
  env.runUntilIdle();
  ui::qt::testing::clickWindow(ui, *manager->hostWindow(), *centre);
  env.runUntilIdle();
  EXPECT_EQ(asked, (std::vector<bool>{true, true}));
}

}  // namespace
}  // namespace zelvora
