// The browser-extension controller over a fake bridge and browser: the tip's three showings, the
// rows' actions, the recent-rejection window and the rows written only on a change.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "PinBridge/BridgeConstants.hpp"
#include "PinUI/ChromeExtensionStatusResolver.hpp"
#include "PinUI/ExtensionPinTipCardView.hpp"
#include "PinUI/tests/L10nTestSupport.hpp"
#include "Platform/Foundation/UserDefaults.hpp"
#include "Platform/UI/testing/UiTestEnvironment.hpp"
#include "Zelvora/ChromeExtensionController.hpp"

namespace zelvora {
namespace {

using namespace std::chrono_literals;

struct FakeChromeLinks final : ChromeExtensionLinks {
  bool connected = false;
  std::vector<ChromeConnectedExtension> extensions;
  std::optional<runtime::WallTime> rejection;
  std::vector<ChromeProfileConfig> profiles;
  bool installed = true;
  bool running = true;
  std::vector<std::string> calls;

  bool isChromeExtensionConnected() const override { return connected; }
  std::vector<ChromeConnectedExtension> chromeConnectedExtensions() const override { return extensions; }
  std::optional<runtime::WallTime> lastChromeRejectionDate() const override { return rejection; }
  void repairNativeMessagingManifests() override { calls.push_back("repair"); }
  std::vector<ChromeProfileConfig> readProfiles(const std::vector<std::string>&) override { return profiles; }
  bool isChromeInstalled() override { return installed; }
  bool isChromeRunning() override { return running; }
  std::optional<Rect> frontmostWindowFrame() override { return Rect{100, 300, 1000, 600}; }
  void openStorePage(std::string url, std::optional<std::string> profile) override {
    calls.push_back("store " + url + " " + profile.value_or("-"));
  }
  void openExtensionsPage(std::string extensionID, std::optional<std::string> profile) override {
    calls.push_back("extensions " + extensionID + " " + profile.value_or("-"));
  }
  void activateChrome() override { calls.push_back("activate"); }
};

PinSpec capturePinOf(std::optional<std::string> bundleID) {
  SourceIdentity source(std::move(bundleID), "Browser", std::string("Page"), Size{800, 600}, 42u);
  return PinSpec(PinID(Uuid::random()), Date{}, "pin", std::move(source), TargetSpec::window(),
                 DisplaySpec(Point{0, 0}, 1.0, Opacity::full, true, false), false);
}

// A web pin picked in Chrome itself: it already came through the extension.
PinSpec chromeWebPin() {
  WebPinSpec web;
  web.url = "https://example.com/";
  web.browserBundleID = "com.google.Chrome";
  web.browserName = "Google Chrome";
  return PinSpec(PinID(Uuid::random()), Date{}, "pin", DisplaySpec(Point{0, 0}, 1.0, Opacity::full, true, false),
                 std::move(web));
}

struct ChromeExtensionFixture {
  ChromeExtensionFixture()
      : controller(ChromeExtensionController::make({test.ui(), l10n, test.env(), links, model, preferences,
                                                    [] { return std::optional<Hotkey>(Hotkey::startPicking); }})) {}

  bool offerTip(std::optional<std::string> bundleID) { return offerTip(capturePinOf(std::move(bundleID))); }
  bool offerTip(const PinSpec& pin) {
    controller->showPinTipIfNeeded(pin, [] { return std::optional<Rect>(Rect{100, 500, 300, 200}); });
    const bool shown = controller->pinTip().isVisible();
    controller->pinTip().dismiss();
    return shown;
  }

  ui::testing::UiTestEnvironment test;
  L10n l10n{std::nullopt, testing::preferring("en"), [](std::string_view) {}};
  FakeChromeLinks links;
  ManagerModel model{test.ui().observation(), l10n};
  AppPreferences preferences{foundation::UserDefaults::inMemory()};
  std::shared_ptr<ChromeExtensionController> controller;
};

TEST(ChromeExtensionControllerTest, TheTipShowsForTheFirstThreeBrowserCapturePinsOnly) {
  ChromeExtensionFixture fixture;
  EXPECT_FALSE(fixture.offerTip("com.microsoft.edgemac")) << "another browser";
  EXPECT_FALSE(fixture.offerTip(std::nullopt)) << "no bundle identifier";
  EXPECT_FALSE(fixture.offerTip(chromeWebPin())) << "a web pin";
  fixture.links.connected = true;
  EXPECT_FALSE(fixture.offerTip("com.google.Chrome")) << "extension connected";
  EXPECT_EQ(fixture.preferences.chromeExtensionTipPolicy().shownCount(), 0);

  fixture.links.connected = false;
  for (int showing = 1; showing <= 3; ++showing) {
    EXPECT_TRUE(fixture.offerTip(showing == 2 ? "com.google.Chrome.beta" : "com.google.Chrome")) << showing;
    EXPECT_EQ(fixture.preferences.chromeExtensionTipPolicy().shownCount(), showing);
  }
  EXPECT_FALSE(fixture.offerTip("com.google.Chrome")) << "a fourth time";
  EXPECT_EQ(fixture.preferences.chromeExtensionTipPolicy().shownCount(), 3);
}

TEST(ChromeExtensionControllerTest, DontShowAgainStopsTheTipAtOnceAndKeepsTheCount) {
  ChromeExtensionFixture fixture;
  fixture.controller->showPinTipIfNeeded(capturePinOf("com.google.Chrome"),
                                         [] { return std::optional<Rect>(Rect{100, 500, 300, 200}); });
  ASSERT_TRUE(fixture.controller->pinTip().isVisible());
  ASSERT_TRUE(fixture.controller->pinTip().hostIfMade()->tap(ExtensionPinTipCardView::dontShowAgainId));
  EXPECT_FALSE(fixture.controller->pinTip().isVisible());
  EXPECT_EQ(fixture.preferences.chromeExtensionTipPolicy(), ChromeExtensionTipPolicy(1, true));
  EXPECT_FALSE(fixture.offerTip("com.google.Chrome"));
}

TEST(ChromeExtensionControllerTest, TheTipsInstallOpensTheStoreAndStartsTheGuide) {
  ChromeExtensionFixture fixture;
  fixture.controller->showPinTipIfNeeded(capturePinOf("com.google.Chrome"),
                                         [] { return std::optional<Rect>(Rect{100, 500, 300, 200}); });
  ASSERT_TRUE(fixture.controller->pinTip().hostIfMade()->tap(ExtensionPinTipCardView::installId));
  EXPECT_EQ(fixture.links.calls, std::vector<std::string>{"store " + BridgeConstants::webStoreURL() + " -"});
  EXPECT_TRUE(fixture.controller->guide().isActive());
}

TEST(ChromeExtensionControllerTest, EachRowActionDoesItsOneThing) {
  const std::string preferred(BridgeConstants::preferredStoreExtensionID);
  struct Case {
    const char* name;
    ChromeExtensionRowAction action;
    std::vector<std::string> calls;
    bool guideStarts;
  };
  const std::vector<Case> cases{
      {"install in a profile", ChromeExtensionRowAction::install("Profile 1"),
       {"store " + BridgeConstants::webStoreURL() + " Profile 1"}, true},
      {"enable without an id: the preferred one", ChromeExtensionRowAction::enableInChrome(std::nullopt, ""),
       {"extensions " + preferred + " -"}, false},
      {"enable with its id and profile", ChromeExtensionRowAction::enableInChrome("Default", "abc"),
       {"extensions abc Default"}, false},
      {"connect", ChromeExtensionRowAction::connect(), {"activate"}, false},
      {"repair", ChromeExtensionRowAction::repair(), {"repair"}, false},
  };
  for (const auto& c : cases) {
    ChromeExtensionFixture fixture;
    fixture.controller->showPinTipIfNeeded(capturePinOf("com.google.Chrome"),
                                           [] { return std::optional<Rect>(Rect{100, 500, 300, 200}); });
    fixture.controller->perform(c.action);
    EXPECT_EQ(fixture.links.calls, c.calls) << c.name;
    EXPECT_EQ(fixture.controller->guide().isActive(), c.guideStarts) << c.name;
    // Installing takes the tip away; the other actions leave it.
    EXPECT_EQ(fixture.controller->pinTip().isVisible(), !c.guideStarts) << c.name;
  }
}

TEST(ChromeExtensionControllerTest, ARefusalCountsAsRecentForSixtySeconds) {
  const auto rowsWhenRejected = [](bool rejected, const L10n& l10n) {
    ChromeExtensionSnapshot snapshot;
    snapshot.isChromeInstalled = true;
    snapshot.isChromeRunning = true;
    snapshot.rejectedRecently = rejected;
    return ChromeExtensionStatusResolver::resolve(snapshot, BridgeConstants::minimumExtensionVersion, l10n);
  };
  struct Case {
    std::chrono::seconds age;
    bool recent;
  };
  for (const auto& c : {Case{59s, true}, Case{61s, false}}) {
    ChromeExtensionFixture fixture;
    fixture.links.rejection = fixture.test.env().wallNow() - c.age;
    ASSERT_NE(rowsWhenRejected(true, fixture.l10n), rowsWhenRejected(false, fixture.l10n));
    fixture.controller->refresh();
    EXPECT_EQ(fixture.model.settings().chromeExtensionRows, rowsWhenRejected(c.recent, fixture.l10n)) << c.age.count();
  }
}

TEST(ChromeExtensionControllerTest, ARefreshWithoutChangeWritesNothing) {
  ChromeExtensionFixture fixture;
  fixture.links.connected = true;
  int writes = 0;
  std::shared_ptr<ui::ObservationTracking> tracking;
  std::function<void()> watch = [&] {
    tracking = fixture.test.ui().observation().withObservationTracking([&] { (void)fixture.model.settings(); },
                                                                       [&] {
                                                                         ++writes;
                                                                         watch();
                                                                       });
  };
  watch();
  fixture.controller->refresh();
  const int afterFirst = writes;
  EXPECT_GE(afterFirst, 1);
  EXPECT_TRUE(fixture.model.settings().chromeExtensionConnected);
  fixture.controller->refresh();
  EXPECT_EQ(writes, afterFirst);
}

}  // namespace
}  // namespace zelvora
