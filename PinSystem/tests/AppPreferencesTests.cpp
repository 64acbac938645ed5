#include "PinSystem/AppPreferences.hpp"

#include <gtest/gtest.h>

namespace zelvora {
namespace {

using foundation::DefaultsValue;

class AppPreferencesTest : public ::testing::Test {
 protected:
  foundation::UserDefaults defaults = foundation::UserDefaults::inMemory();
  AppPreferences preferences{defaults};
};

TEST_F(AppPreferencesTest, AFreshStoreReadsTheDefaults) {
  EXPECT_FALSE(preferences.hidePinsInScreenshots());
  EXPECT_TRUE(preferences.defaultKeepOnTop());
  EXPECT_EQ(preferences.defaultOpacity(), Opacity::full);
  EXPECT_TRUE(preferences.takeOverSystemHiding());
  EXPECT_TRUE(preferences.keepCoveredSourcesDrawing());
  EXPECT_FALSE(preferences.virtualDisplayRetina());
  EXPECT_EQ(preferences.virtualDisplayPixelScale(), 1u);
  EXPECT_TRUE(preferences.webCardAutoSleepEnabled());
  EXPECT_EQ(preferences.webCardAutoSleepMinutes(), 10);
  EXPECT_EQ(preferences.webCardAutoSleepPolicy(), WebCardAutoSleepPolicy(true, 10));
  EXPECT_EQ(preferences.chromeExtensionTipPolicy(), ChromeExtensionTipPolicy(0, false));
  EXPECT_EQ(preferences.newPinDefaults(), (NewPinDefaults{.keepOnTop = true, .opacity = Opacity::full}));
}

// The keys that default to true take only a stored truth value (a boolean, or a number 0 or 1).
TEST_F(AppPreferencesTest, KeysThatDefaultToTrueTakeOnlyATruthValue) {
  const std::vector<std::pair<DefaultsValue, bool>> cases = {
      {std::string("false"), true}, {std::string("NO"), true}, {false, false}, {true, true},
      {std::int64_t{0}, false},     {std::int64_t{1}, true},   {0.0, false},   {std::int64_t{2}, true},
      {0.5, true},                  {foundation::DefaultsData{0}, true},
  };
  for (const auto& [value, expected] : cases) {
    for (const std::string key : {"DefaultKeepOnTop", "TakeOverSystemHiding", "KeepCoveredSourcesDrawing",
                                  "WebCardAutoSleepEnabled"}) {
      ASSERT_TRUE(defaults.set(key, value));
    }
    EXPECT_EQ(preferences.defaultKeepOnTop(), expected) << "case index " << value.index();
    EXPECT_EQ(preferences.takeOverSystemHiding(), expected);
    EXPECT_EQ(preferences.keepCoveredSourcesDrawing(), expected);
    EXPECT_EQ(preferences.webCardAutoSleepEnabled(), expected);
  }
}

TEST_F(AppPreferencesTest, KeysThatDefaultToFalseUseTheStoresConvertingReading) {
  ASSERT_TRUE(defaults.set("HidePinsInScreenshots", std::string("YES")));
  ASSERT_TRUE(defaults.set("VirtualDisplayRetina", std::string("true")));
  EXPECT_TRUE(preferences.hidePinsInScreenshots());
  EXPECT_TRUE(preferences.virtualDisplayRetina());
  // The pixel scale takes only a stored truth value: the text does not make it 2.
  EXPECT_EQ(preferences.virtualDisplayPixelScale(), 1u);
  preferences.setVirtualDisplayRetina(true);
  EXPECT_EQ(defaults.object("VirtualDisplayRetina"), DefaultsValue(true));
  EXPECT_EQ(preferences.virtualDisplayPixelScale(), 2u);
}

TEST_F(AppPreferencesTest, OpacityComparesTheStoredNumberExactly) {
  const std::vector<std::pair<DefaultsValue, Opacity>> cases = {
      {0.8, Opacity::full},  {0.85, Opacity::high}, {0.7, Opacity::medium}, {0.5, Opacity::low},
      {1.0, Opacity::full},  {std::int64_t{1}, Opacity::full}, {std::string("0.85"), Opacity::full},
  };
  for (const auto& [value, expected] : cases) {
    ASSERT_TRUE(defaults.set("DefaultOpacity", value));
    EXPECT_EQ(preferences.defaultOpacity(), expected) << "case index " << value.index();
  }
  for (const Opacity opacity : kAllOpacities) {
    preferences.setDefaultOpacity(opacity);
    EXPECT_EQ(defaults.object("DefaultOpacity"), DefaultsValue(rawValue(opacity)));
    EXPECT_EQ(preferences.newPinDefaults().opacity, opacity);
  }
}

TEST_F(AppPreferencesTest, SleepMinutesOutsideTheChoicesReadAndWriteAsTen) {
  const std::vector<std::pair<DefaultsValue, std::int64_t>> reads = {
      {std::int64_t{15}, 10}, {std::int64_t{30}, 30}, {std::int64_t{5}, 5}, {30.0, 30},
      {30.5, 10},             {std::string("30"), 10}, {true, 10},
  };
  for (const auto& [value, expected] : reads) {
    ASSERT_TRUE(defaults.set("WebCardAutoSleepMinutes", value));
    EXPECT_EQ(preferences.webCardAutoSleepMinutes(), expected) << "case index " << value.index();
  }
  preferences.setWebCardAutoSleepMinutes(60);
  EXPECT_EQ(defaults.object("WebCardAutoSleepMinutes"), DefaultsValue(std::int64_t{10}));
  preferences.setWebCardAutoSleepMinutes(30);
  EXPECT_EQ(defaults.object("WebCardAutoSleepMinutes"), DefaultsValue(std::int64_t{30}));
  preferences.setWebCardAutoSleepEnabled(false);
  EXPECT_EQ(preferences.webCardAutoSleepPolicy(), WebCardAutoSleepPolicy(false, 30));
}

TEST_F(AppPreferencesTest, TipPolicyRaisesANegativeCountAndWritesBothKeys) {
  ASSERT_TRUE(defaults.set("ChromeExtensionPinTipShownCount", std::int64_t{-4}));
  EXPECT_EQ(preferences.chromeExtensionTipPolicy().shownCount(), 0);
  preferences.setChromeExtensionTipPolicy(ChromeExtensionTipPolicy(2, true));
  EXPECT_EQ(defaults.object("ChromeExtensionPinTipShownCount"), DefaultsValue(std::int64_t{2}));
  EXPECT_EQ(defaults.object("ChromeExtensionPinTipDismissedForever"), DefaultsValue(true));
  EXPECT_EQ(preferences.chromeExtensionTipPolicy(), ChromeExtensionTipPolicy(2, true));
}

TEST_F(AppPreferencesTest, WritesAreStoredAsBooleansAndSeenByAnotherView) {
  const AppPreferences other(defaults);
  preferences.setHidePinsInScreenshots(true);
  preferences.setDefaultKeepOnTop(false);
  preferences.setTakeOverSystemHiding(false);
  preferences.setKeepCoveredSourcesDrawing(false);
  for (const std::string key : {"HidePinsInScreenshots", "DefaultKeepOnTop", "TakeOverSystemHiding",
                                "KeepCoveredSourcesDrawing"}) {
    EXPECT_TRUE(std::holds_alternative<bool>(*defaults.object(key))) << key;
  }
  EXPECT_TRUE(other.hidePinsInScreenshots());
  EXPECT_FALSE(other.defaultKeepOnTop());
  EXPECT_FALSE(other.takeOverSystemHiding());
  EXPECT_FALSE(other.keepCoveredSourcesDrawing());
  EXPECT_FALSE(other.newPinDefaults().keepOnTop);
}

}  // namespace
}  // namespace zelvora
