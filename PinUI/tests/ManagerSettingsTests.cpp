#include "PinUI/ManagerSettings.hpp"

#include <gtest/gtest.h>

#include "PinUI/ManagerActions.hpp"
#include "PinUI/tests/KeyEchoL10n.hpp"

namespace zelvora {
namespace {

TEST(ManagerSettingsTests, freshSettingsShowTheDefaultsUntilTheApplicationFillsThem) {
  const testing::KeyEchoL10n texts;
  const ManagerSettings settings(texts.l10n());

  EXPECT_EQ(settings.startPickingHotkey, (Hotkey{35, {Hotkey::Modifiers::option, Hotkey::Modifiers::command}}));
  EXPECT_EQ(settings.toggleAllPinsHotkey, std::nullopt);
  EXPECT_EQ(settings.launchAtLogin, std::nullopt);
  EXPECT_EQ(settings.automaticallyChecksForUpdates, std::nullopt);
  EXPECT_EQ(settings.selectionKeys, std::nullopt);
  EXPECT_EQ(settings.appLanguage, AppLanguage::system);
  EXPECT_EQ(settings.webCardAutoSleep, WebCardAutoSleepPolicy(true, 10));
  EXPECT_EQ(settings.defaultOpacity, Opacity::full);
  EXPECT_TRUE(settings.defaultKeepOnTop);
  EXPECT_TRUE(settings.deckPopsOnChange);
  EXPECT_TRUE(settings.takeOverSystemHiding && settings.canTakeOverSystemHiding);
  EXPECT_FALSE(settings.canRecordHotkeys || settings.canConfigureVirtualDisplay || settings.canExportLogs);
  EXPECT_TRUE(settings.permissions.empty());

  const std::vector<ChromeExtensionRow> notInstalled{
      {"chrome", "Google Chrome", std::nullopt, ChromeExtensionStatusTone::neutral, "extensionStatus.notInstalled",
       ChromeExtensionRowAction::install(std::nullopt)}};
  EXPECT_EQ(settings.chromeExtensionRows, notInstalled);
}

TEST(ManagerActionsTests, freshActionsDoNothingAndTheHotkeySettersAnswerNoError) {
  const ManagerActions actions;
  EXPECT_EQ(actions.setStartPickingHotkey(Hotkey::startPicking), std::nullopt);
  EXPECT_EQ(actions.setToggleAllPinsHotkey(std::nullopt), std::nullopt);
  EXPECT_EQ(actions.setDeckHotkey(PinDeckID(Uuid::random()), Hotkey::startPicking), std::nullopt);
  actions.showPin(PinID(Uuid::random()));
  actions.setAppLanguage(AppLanguage::english);
  actions.performChromeExtensionAction(ChromeExtensionRowAction::repair());
  actions.moveToDeck(PinID(Uuid::random()), std::nullopt);
}

}  // namespace
}  // namespace zelvora
