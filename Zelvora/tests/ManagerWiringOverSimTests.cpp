// The manager's and the status menu's wiring over the real parts on the simulated desktop: the
// updater's command and switch with and without an updater, thumbnails reaching their rows, what
// showing and hiding the manager starts and stops, the browser extension's reports, the log
// export's save panel, the pin windows' opening of a web pin's page outside, the application
// icons the shell is given, the pop-on-change choice and the status menu's deck rows.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "PinUI/L10nAccessors.hpp"
#include "PinUI/tests/PinSpecFixtures.hpp"
#include "PinUI/tests/RecordingProcessRunner.hpp"
#include "PinCore/testing/RunInTest.hpp"
#include "Platform/UI/testing/FakeFileIcons.hpp"
#include "Platform/Desktop/testing/SimFaults.hpp"
#include "Platform/UI/testing/UiTestEnvironment.hpp"
#include "Zelvora/AppDelegate.hpp"
#include "PinUI/UserDefaultsLanguagePreference.hpp"
#include "Zelvora/AppShellParts.hpp"
#include "Zelvora/HotkeySettings.hpp"
#include "Zelvora/tests/FakeAppUpdater.hpp"
#include "Zelvora/tests/ShellTestWorld.hpp"

namespace zelvora {
namespace {

using ::testing::EndsWith;
using ::testing::StartsWith;

class ManagerWiringOverSimTest : public ::testing::Test {
 protected:
  ~ManagerWiringOverSimTest() override {
    delegate.reset();
    parts.reset();
    env.runUntilIdle();
    world.desktop.release();
  }

  void launch(std::shared_ptr<testing::FakeAppUpdater> updater = nullptr) {
    auto borrowed = world.borrowed(test.ui());
    if (updater) {
      borrowed.updates = {"https://updates.example.com/feed.xml", "c2lnbmluZy1rZXk="};
      borrowed.makeUpdater = [updater](const UpdateConfiguration&) { return updater; };
    }
    parts = std::make_shared<AppShellParts>(borrowed);
    delegate = AppDelegate::make(env, parts, {"1.2 (34)", [] {}});
    delegate->applicationDidFinishLaunching();
    env.runUntilIdle();
  }

  // The status menu's item with the title, as the menu shows it after opening; null when absent.
  std::shared_ptr<ui::MenuItem> menuItem(const std::string& title) {
    auto& menu = parts->menuBar();
    menu.statusItem()->open();
    return menu.menu()->item(title);
  }
  const ManagerActions& actions() { return parts->managerModel().actions(); }
  const ManagerSettings& settings() { return parts->managerModel().settings(); }
  bool managerShown() {
    const ManagerWindowParts* manager = parts->shownManagerWindow();
    return manager && manager->isVisible();
  }
  void closeManager() {
    parts->shownManagerWindow()->controller().hostWindow()->close();
    env.runUntilIdle();
  }
  // Rows the extension controller would never write, to see whether it refreshed.
  void scribbleExtensionRows() {
    parts->managerModel().modifySettings([](ManagerSettings& settings) {
      settings.chromeExtensionRows = {ChromeExtensionRow{}};
      settings.chromeExtensionRows.front().id = "scribbled";
    });
  }
  bool extensionRowsScribbled() {
    const auto& rows = settings().chromeExtensionRows;
    return rows.size() == 1 && rows.front().id == "scribbled";
  }
  void setTrusted(bool trusted) { desktop::SimFaults(*world.desktop.simulated()).setTrusted(trusted); }

  ui::testing::UiTestEnvironment test;
  runtime::TestEnv& env = test.env();
  testing::ShellTestWorld world{env};
  L10n& l10n = world.l10n;
  std::shared_ptr<AppShellParts> parts;
  std::shared_ptr<AppDelegate> delegate;
};

// The running program's case: no command, no switch, and both update actions do nothing.
TEST_F(ManagerWiringOverSimTest, WithoutAnUpdaterTheMenuOffersNoCheckAndTheSettingsNoSwitch) {
  launch();
  EXPECT_EQ(parts->updater(), nullptr);
  EXPECT_EQ(menuItem(L10n::MenuBar(l10n).checkForUpdates()), nullptr);
  EXPECT_FALSE(parts->menuBar().onCheckForUpdates);
  actions().checkForUpdates();
  actions().setAutomaticallyChecksForUpdates(true);
  EXPECT_EQ(settings().automaticallyChecksForUpdates, std::nullopt);
}

TEST_F(ManagerWiringOverSimTest, WithAnUpdaterTheMenuChecksAndTheSwitchShowsWhatTheUpdaterTook) {
  auto updater = std::make_shared<testing::FakeAppUpdater>();
  launch(updater);
  EXPECT_EQ(settings().automaticallyChecksForUpdates, true);

  const auto item = menuItem(L10n::MenuBar(l10n).checkForUpdates());
  ASSERT_NE(item, nullptr);
  item->action();
  EXPECT_EQ(updater->checks, 1);
  actions().checkForUpdates();
  EXPECT_EQ(updater->checks, 2);

  updater->refusesToStopChecking = true;
  actions().setAutomaticallyChecksForUpdates(false);
  EXPECT_EQ(settings().automaticallyChecksForUpdates, true) << "the switch shows what the updater kept";
  updater->refusesToStopChecking = false;
  actions().setAutomaticallyChecksForUpdates(false);
  EXPECT_EQ(settings().automaticallyChecksForUpdates, false);
}

TEST_F(ManagerWiringOverSimTest, ANewThumbnailReplacesOnlyItsPinsRow) {
  launch();
  const PinSpec a = testing::capturePin("Notes");
  const PinSpec b = testing::capturePin("Mail");
  const ImageRef oldA = std::make_shared<const PixelImage>(2, 2);
  const ImageRef oldB = std::make_shared<const PixelImage>(2, 2);
  const ImageRef newA = std::make_shared<const PixelImage>(4, 4);
  auto& model = parts->managerModel();
  model.setRows({PinRow(a, false, std::nullopt, oldA), PinRow(b, true, std::nullopt, oldB)});
  auto& thumbnails = parts->pinWindowParts().thumbnails();
  ASSERT_TRUE(thumbnails.onChange);

  thumbnails.onChange(a.id, newA);
  ASSERT_EQ(model.rows().size(), 2u);
  EXPECT_EQ(model.rows()[0].thumbnail, newA);
  EXPECT_EQ(model.rows()[1].thumbnail, oldB);
  EXPECT_TRUE(model.rows()[1].sourceHidden);

  thumbnails.onChange(PinID(Uuid::random()), oldB);  // no row has the pin
  EXPECT_EQ(model.rows()[0].thumbnail, newA);
  EXPECT_EQ(model.rows()[1].thumbnail, oldB);
}

// Shown, the manager wants fresh thumbnails and the system's state read again; hidden, it only
// stops the thumbnails.
TEST_F(ManagerWiringOverSimTest, ShowingTheManagerStartsTheThumbnailsAndRereadsTheSystemHidingOnlyStopsThem) {
  launch();
  auto& thumbnails = parts->pinWindowParts().thumbnails();
  EXPECT_FALSE(thumbnails.isActive());
  setTrusted(false);
  parts->showManager(ManagerPage::pins);
  env.runUntilIdle();
  ASSERT_TRUE(managerShown());
  EXPECT_TRUE(thumbnails.isActive());
  EXPECT_FALSE(settings().permissions.at(Permission::accessibility)) << "showing read the system again";

  setTrusted(true);
  closeManager();
  EXPECT_FALSE(thumbnails.isActive());
  EXPECT_FALSE(settings().permissions.at(Permission::accessibility)) << "hiding reads nothing";
}

TEST_F(ManagerWiringOverSimTest, TheBrowserExtensionIsReadAgainOnlyWhileTheManagerShows) {
  launch();
  scribbleExtensionRows();
  actions().refreshBrowserExtensionState();
  EXPECT_TRUE(extensionRowsScribbled()) << "never shown";

  parts->showManager(ManagerPage::browser);
  env.runUntilIdle();
  scribbleExtensionRows();
  actions().refreshBrowserExtensionState();
  EXPECT_FALSE(extensionRowsScribbled());

  closeManager();
  scribbleExtensionRows();
  actions().refreshBrowserExtensionState();
  EXPECT_TRUE(extensionRowsScribbled()) << "closed";
}

// A change of the bridge's connections, and any of its browser activity, reads the extension rows
// again; the browser extension's hello confirms it in the running install guide and ends the tip.
TEST_F(ManagerWiringOverSimTest, TheBridgesReportsReachTheExtensionRowsTheGuideAndTheTip) {
  launch();
  auto& bridge = parts->bridge();
  scribbleExtensionRows();
  bridge.onConnectionStateChanged(true);
  EXPECT_FALSE(extensionRowsScribbled());
  scribbleExtensionRows();
  bridge.onChromeBridgeActivity();
  EXPECT_FALSE(extensionRowsScribbled());

  auto& extension = parts->chromeExtension();
  extension.guide().start();
  extension.pinTip().show([] { return std::optional<Rect>(Rect{100, 500, 300, 200}); });
  env.runUntilIdle();
  ASSERT_TRUE(extension.pinTip().isVisible());
  bridge.onChromeExtensionConnected();
  ASSERT_TRUE(extension.guide().flow().has_value());
  EXPECT_EQ(extension.guide().flow()->stage, ExtensionGuideStage::connected);
  EXPECT_FALSE(extension.pinTip().isVisible());
}

TEST_F(ManagerWiringOverSimTest, QuittingEndsTheInstallGuideAndTheTip) {
  launch();
  parts->stopExtensionGuide();  // nothing was ever made
  auto& extension = parts->chromeExtension();
  extension.guide().start();
  extension.pinTip().show([] { return std::optional<Rect>(Rect{100, 500, 300, 200}); });
  env.runUntilIdle();
  parts->stopExtensionGuide();
  EXPECT_FALSE(extension.guide().isActive());
  EXPECT_FALSE(extension.pinTip().isVisible());
}

// The save panel proposes today's archive; a chosen file receives it, a cancelled panel does
// nothing, and a file that cannot be written ends in the failure alert.
TEST_F(ManagerWiringOverSimTest, ExportingTheLogsSavesTheArchiveWhereTheUserChose) {
  launch();
  parts->showManager(ManagerPage::permissions);
  env.runUntilIdle();
  auto& drivers = test.drivers();
  const auto alertsBefore = drivers.alertsShown().size();
  const auto destination = world.folder.path() / "export.zip";

  drivers.answerNextSavePanel(std::nullopt);
  actions().exportLogs();
  env.runUntilIdle();
  ASSERT_EQ(drivers.savePanelsShown().size(), 1u);
  const auto& panel = drivers.savePanelsShown().front();
  const std::string prefix = L10n::Diagnostics(l10n).fileName("");
  EXPECT_THAT(panel.suggestedName, StartsWith(prefix));
  EXPECT_THAT(panel.suggestedName, EndsWith(".zip"));
  // The date stamp is the day of the test clock, always ten characters.
  EXPECT_EQ(panel.suggestedName.size(), L10n::Diagnostics(l10n).fileName("2001-01-01").size() + std::string(".zip").size())
      << panel.suggestedName;
  EXPECT_EQ(panel.allowedExtensions, std::vector<std::string>{"zip"});
  EXPECT_EQ(drivers.alertsShown().size(), alertsBefore) << "cancelling is no failure";

  drivers.answerNextSavePanel(destination);
  actions().exportLogs();
  env.runUntilIdle();
  EXPECT_TRUE(std::filesystem::is_regular_file(destination));
  EXPECT_EQ(drivers.alertsShown().size(), alertsBefore);

  drivers.answerNextSavePanel(world.folder.path() / "missing" / "export.zip");
  actions().exportLogs();
  env.runUntilIdle();
  ASSERT_EQ(drivers.alertsShown().size(), alertsBefore + 1);
  EXPECT_EQ(drivers.alertsShown().back().message, L10n::Diagnostics(l10n).exportFailed());
  EXPECT_EQ(drivers.alertsShown().back().buttons, std::vector<std::string>{L10n::Common(l10n).ok()});
}

// Every preference stored away from its default shows as stored once the manager is configured.
TEST_F(ManagerWiringOverSimTest, TheSettingsAtLaunchShowThePreferencesAsStored) {
  const Hotkey controlOptionD{2, Hotkey::Modifiers{Hotkey::Modifiers::control, Hotkey::Modifiers::option}};
  auto& preferences = world.preferences;
  preferences.setHidePinsInScreenshots(true);
  preferences.setDefaultKeepOnTop(false);
  preferences.setDefaultOpacity(Opacity::medium);
  preferences.setTakeOverSystemHiding(false);
  preferences.setVirtualDisplayRetina(true);
  preferences.setWebCardAutoSleepEnabled(false);
  preferences.setWebCardAutoSleepMinutes(30);
  const auto storeHotkey = [this](HotkeyAction action, std::optional<Hotkey> hotkey) {
    const std::string encoded = SavedHotkey{hotkey}.encoded();
    static_cast<void>(world.defaults.set(HotkeySettings::defaultsKey(action),
                                         foundation::DefaultsData(encoded.begin(), encoded.end())));
  };
  storeHotkey(HotkeyAction::startPicking, std::nullopt);  // cleared by the user
  storeHotkey(HotkeyAction::toggleAllPins, controlOptionD);
  UserDefaultsLanguagePreference(world.defaults).setAppLanguage("en");

  launch();

  const ManagerSettings& shown = settings();
  EXPECT_TRUE(shown.hidePinsInScreenshots);
  EXPECT_FALSE(shown.defaultKeepOnTop);
  EXPECT_EQ(shown.defaultOpacity, Opacity::medium);
  EXPECT_EQ(shown.startPickingHotkey, std::nullopt);
  EXPECT_EQ(shown.toggleAllPinsHotkey, controlOptionD);
  EXPECT_FALSE(shown.takeOverSystemHiding);
  EXPECT_TRUE(shown.virtualDisplayRetina);
  EXPECT_EQ(shown.appLanguage, AppLanguage::english);
  EXPECT_EQ(shown.webCardAutoSleep, WebCardAutoSleepPolicy(false, 30));
  EXPECT_EQ(shown.selectionKeys, parts->selection()->keys());
}

// A stored delay the settings do not offer reads as the default one from the start.
TEST_F(ManagerWiringOverSimTest, TheWebCardSleepShownAtLaunchIsThePolicyTheStoredValuesMake) {
  world.preferences.setWebCardAutoSleepEnabled(true);
  world.preferences.setWebCardAutoSleepMinutes(7);
  launch();
  EXPECT_EQ(settings().webCardAutoSleep, WebCardAutoSleepPolicy(true, 10));
}

// The language is the user's choice for the next start too, whether or not the delegate still runs.
TEST_F(ManagerWiringOverSimTest, ChoosingTheLanguageWorksWithTheDelegateGone) {
  launch();
  delegate.reset();
  actions().setAppLanguage(AppLanguage::simplifiedChinese);
  EXPECT_EQ(settings().appLanguage, AppLanguage::simplifiedChinese);
  actions().setAppLanguage(AppLanguage::english);
  EXPECT_EQ(settings().appLanguage, AppLanguage::english);
}

// Only a stored truth value turns popping out off; the choice is stored as one, read afresh by the
// deck presenter, and stored and shown also once the delegate is gone.
TEST_F(ManagerWiringOverSimTest, ThePopOnChangeChoiceIsReadAsStoredAndStoredAsATruthValue) {
  static_cast<void>(world.defaults.set("deck.popOnChange", std::string("no")));
  launch();
  EXPECT_TRUE(settings().deckPopsOnChange);
  const auto& presenter = parts->pinWindowParts().deckPresenter();
  EXPECT_TRUE(presenter.popsOnChange());

  actions().setDeckPopsOnChange(false);
  EXPECT_EQ(world.defaults.object("deck.popOnChange"), std::optional<foundation::DefaultsValue>(false));
  EXPECT_FALSE(settings().deckPopsOnChange);
  EXPECT_FALSE(presenter.popsOnChange());

  delegate.reset();
  actions().setDeckPopsOnChange(true);
  EXPECT_EQ(world.defaults.object("deck.popOnChange"), std::optional<foundation::DefaultsValue>(true));
  EXPECT_TRUE(settings().deckPopsOnChange);
}

// The deck rows of the status menu come from the coordinator's decks: only the named ones.
TEST_F(ManagerWiringOverSimTest, TheStatusMenuListsTheNamedDecksOfTheCoordinator) {
  launch();
  auto& decks = parts->deckPorts();
  WebPickPayload page;
  page.url = "https://example.com/board";
  page.title = "Board";
  const PinSpec pin = parts->pinWeb(page, std::nullopt, std::nullopt, {100, 500});
  const PinSpec other = parts->pinWeb(page, std::nullopt, std::nullopt, {400, 500});
  env.runUntilIdle();
  decks.createDeck("Reading", {pin.id});
  decks.dock(other.id, DockPlacement(DockEdge::left, 0.5));  // an anonymous deck
  env.runUntilIdle();
  ASSERT_EQ(parts->managerModel().decks().size(), 2u);

  const auto item = menuItem("Reading");
  ASSERT_NE(item, nullptr);
  EXPECT_NE(item->submenu, nullptr) << "the deck's commands";
  ASSERT_TRUE(parts->menuBar().decksProvider);
  const auto rows = parts->menuBar().decksProvider();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows.front().deck.name, std::optional<std::string>("Reading"));
  EXPECT_EQ(rows.front().count, 1);
}

// Before the manager window exists the panel shows on its own, at once.
TEST_F(ManagerWiringOverSimTest, ExportingWithoutAManagerWindowShowsThePanelOnItsOwn) {
  launch();
  test.drivers().answerNextSavePanel(std::nullopt);
  actions().exportLogs();
  EXPECT_EQ(test.drivers().savePanelsShown().size(), 1u);
}

// The pin windows' parts as the program makes them open a web pin's page: the simulated desktop
// starts no program of its own, so even a browser it knows gives way to the default handler, and
// the address reaches it as one argument.
TEST(PinWindowPartsOverSim, AWebPinsPageOpensWithTheDefaultHandlerAndTheAddressAsOneArgument) {
  ui::testing::UiTestEnvironment test;
  testing::ShellTestWorld world{test.env()};
  world.desktop.simulated()->installApplication("org.mozilla.firefox", "/usr/share/applications/firefox.desktop");
  ManagerModel manager(test.ui().observation(), world.l10n);
  testing::RecordingProcessRunner runner;
  {
    PinWindowParts parts({test.env(), test.ui(), world.l10n, world.desktop, world.preferences, world.debugLog,
                          manager, runner});
    ASSERT_NE(parts.uiRuntime().pageOpener, nullptr);
    PinSpec spec = testing::webPin("https://example.com/a page?q=1 2");
    spec.content.web()->browserBundleID = "org.mozilla.firefox";
    spec.frozen = FrozenSnapshot{{64, 48}, Date{}};
    auto window = parts.makePinWindow(spec, {}, std::nullopt, std::make_shared<const PixelImage>(64, 48));
    window->openWebPinInBrowser();
    test.runUntilIdle();
    window.reset();
    test.runUntilIdle();
  }
  ASSERT_EQ(runner.requests.size(), 1u);
  EXPECT_EQ(runner.requests.front().executable, "/usr/bin/xdg-open");
  EXPECT_EQ(runner.requests.front().arguments, std::vector<std::string>{"https://example.com/a page?q=1 2"});
  world.desktop.release();
}

// The icons the program gives the shell (the desktop entries' own) are what the pins and the
// manager show, not the headless placeholder.
TEST_F(ManagerWiringOverSimTest, ApplicationIconsComeFromTheFileIconsTheShellIsGiven) {
  const std::string entry = "/usr/share/applications/org.example.Notes.desktop";
  world.desktop.simulated()->installApplication("org.example.Notes", entry);
  ui::testing::FakeFileIcons fileIcons;
  const auto picture = ui::Image::drawing({16, 16}, [](ui::Canvas&, const Rect&) {});
  fileIcons.set(entry, picture);
  auto borrowed = world.borrowed(test.ui());
  borrowed.fileIcons = &fileIcons;
  parts = std::make_shared<AppShellParts>(borrowed);
  const auto icon = testing::runInTest(env, parts->pinWindowParts().icons().icon("org.example.Notes"));
  ASSERT_TRUE(icon.has_value());
  EXPECT_EQ(*icon, std::optional<ui::ImageRef>(picture));
  EXPECT_EQ(fileIcons.requests(), std::vector<std::string>{entry});
}

}  // namespace
}  // namespace zelvora
