// The global hotkey settings over a fake registry and in-memory defaults: the stored form, the
// launch registration (a refusal is logged and retried by a later set), and the checks of a new
// hotkey in their order.
#include "Zelvora/HotkeySettings.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PinCore/testing/FakeInputPorts.hpp"
#include "Zelvora/LogFile.hpp"
#include "Zelvora/tests/LogTestSupport.hpp"

namespace zelvora {
namespace {

using foundation::DefaultsData;

constexpr std::uint32_t kF5 = 96;
const Hotkey kOptionCommandP = Hotkey::startPicking;
const Hotkey kShiftF5{kF5, Hotkey::Modifiers::shift};
const Hotkey kControlF5{kF5, Hotkey::Modifiers::control};
const Hotkey kControlOptionT{17, Hotkey::Modifiers{Hotkey::Modifiers::control, Hotkey::Modifiers::option}};

DefaultsData bytes(std::string_view text) { return DefaultsData(text.begin(), text.end()); }

HotkeyError occupied(const Hotkey& hotkey) { return HotkeyError{HotkeyError::Occupied{hotkey}}; }

// Why a set was refused; nothing when it succeeded.
std::optional<HotkeyError> refusal(const Result<void, HotkeyError>& answer) {
  if (answer) return std::nullopt;
  return answer.error();
}

class HotkeySettingsTest : public ::testing::Test {
 protected:
  std::shared_ptr<HotkeySettings> makeSettings() { return HotkeySettings::make(registry, defaults, debugLog); }

  std::optional<foundation::DefaultsValue> stored(HotkeyAction action) const {
    return defaults.object(HotkeySettings::defaultsKey(action));
  }

  // The lines written to pin.log so far, without their timestamps.
  std::vector<std::string> logLines() {
    env.runUntilIdle();
    return testing::messageLines(folder.path() / "pin.log");
  }

  testing::TemporaryFolder folder;
  runtime::TestEnv env;
  LogFile logFile{folder.path(), LogFile::standardMaxBytes, LogFile::standardMaxFiles, env,
                  LogFile::Options{[](std::string_view) {}, "UTC"}};
  DebugLog debugLog{false, logFile, env};
  std::shared_ptr<testing::FakeHotkeyRegistry> registry = std::make_shared<testing::FakeHotkeyRegistry>(env);
  foundation::UserDefaults defaults = foundation::UserDefaults::inMemory();
};

TEST_F(HotkeySettingsTest, AFreshUserGetsTheStartPickingDefaultRegisteredAndNothingForToggleAll) {
  auto settings = makeSettings();
  int picks = 0;
  settings->registerAll({{HotkeyAction::startPicking, [&] { ++picks; }}, {HotkeyAction::toggleAllPins, [] {}}});

  EXPECT_EQ(settings->hotkey(HotkeyAction::startPicking), (Hotkey{35, Hotkey::Modifiers{3u}}));
  EXPECT_EQ(settings->hotkey(HotkeyAction::toggleAllPins), std::nullopt);
  EXPECT_TRUE(settings->isRegistered(HotkeyAction::startPicking));
  EXPECT_FALSE(settings->isRegistered(HotkeyAction::toggleAllPins));
  ASSERT_EQ(registry->onRegister.callCount(), 1u);
  EXPECT_EQ(std::get<0>(registry->onRegister.calls()[0]), kOptionCommandP);

  registry->press(kOptionCommandP);
  env.runUntilIdle();
  EXPECT_EQ(picks, 1);
  EXPECT_FALSE(stored(HotkeyAction::startPicking)) << "registering writes nothing";
}

TEST_F(HotkeySettingsTest, WhatIsStoredAndWhatItReadsAs) {
  struct Case {
    const char* what;
    std::optional<foundation::DefaultsValue> stored;
    std::optional<Hotkey> reads;
  };
  const Case cases[] = {
      {"never set: the default", std::nullopt, kOptionCommandP},
      {"cleared", bytes("{}"), std::nullopt},
      {"a hotkey as data", bytes(R"({"hotkey":{"modifiers":5,"keyCode":17}})"), Hotkey{17, Hotkey::Modifiers{5u}}},
      {"the same JSON as text: never set", std::string(R"({"hotkey":{"keyCode":17,"modifiers":5}})"),
       kOptionCommandP},
      {"data that is no JSON: never set", bytes("not json"), kOptionCommandP},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string key = HotkeySettings::defaultsKey(HotkeyAction::startPicking);
    if (c.stored) {
      ASSERT_TRUE(defaults.set(key, *c.stored));
    } else {
      ASSERT_TRUE(defaults.remove(key));
    }
    EXPECT_EQ(makeSettings()->hotkey(HotkeyAction::startPicking), c.reads);
  }
}

TEST_F(HotkeySettingsTest, ClearingStoresTheEmptyObjectAndANewInstanceReadsNoHotkey) {
  auto settings = makeSettings();
  settings->registerAll({});
  ASSERT_TRUE(settings->isRegistered(HotkeyAction::startPicking));

  EXPECT_TRUE(settings->set(std::nullopt, HotkeyAction::startPicking));
  EXPECT_FALSE(settings->isRegistered(HotkeyAction::startPicking));
  EXPECT_EQ(registry->activeCount(), 0u);
  EXPECT_EQ(stored(HotkeyAction::startPicking), foundation::DefaultsValue(bytes("{}")));

  auto relaunched = makeSettings();
  relaunched->registerAll({});
  EXPECT_EQ(relaunched->hotkey(HotkeyAction::startPicking), std::nullopt);
  EXPECT_FALSE(relaunched->isRegistered(HotkeyAction::startPicking));
}

TEST_F(HotkeySettingsTest, ANewHotkeyIsCheckedInOrderBeforeItIsRegisteredAndStored) {
  struct Case {
    const char* what;
    Hotkey hotkey;
    HotkeyAction action;
    std::optional<HotkeyError> refusal;
  };
  const Case cases[] = {
      {"shift alone is no modifier", kShiftF5, HotkeyAction::toggleAllPins,
       HotkeyError{HotkeyError::MissingModifier{kShiftF5}}},
      {"the other action's unsaved default", kOptionCommandP, HotkeyAction::toggleAllPins,
       HotkeyError{HotkeyError::UsedByAction{HotkeyAction::startPicking}}},
      {"control counts", kControlF5, HotkeyAction::toggleAllPins, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto settings = makeSettings();
    const auto registrations = registry->onRegister.callCount();
    EXPECT_EQ(refusal(settings->set(c.hotkey, c.action)), c.refusal);
    const bool accepted = !c.refusal;
    EXPECT_EQ(registry->onRegister.callCount(), registrations + (accepted ? 1 : 0));
    EXPECT_EQ(settings->isRegistered(c.action), accepted);
    if (accepted) {
      EXPECT_EQ(stored(c.action), foundation::DefaultsValue(bytes(R"({"hotkey":{"keyCode":96,"modifiers":4}})")));
    } else {
      EXPECT_FALSE(stored(c.action));
    }
  }
}

TEST_F(HotkeySettingsTest, SettingTheStoredRegisteredHotkeyAgainRegistersAndSavesNothing) {
  auto settings = makeSettings();
  ASSERT_TRUE(settings->set(kControlOptionT, HotkeyAction::toggleAllPins));
  const auto registrations = registry->onRegister.callCount();
  // The same hotkey, written with its keys the other way round.
  ASSERT_TRUE(defaults.set(HotkeySettings::defaultsKey(HotkeyAction::toggleAllPins),
                           bytes(R"({"hotkey":{"modifiers":6,"keyCode":17}})")));

  EXPECT_TRUE(settings->set(kControlOptionT, HotkeyAction::toggleAllPins));
  EXPECT_EQ(registry->onRegister.callCount(), registrations);
  EXPECT_EQ(registry->activeCount(), 1u);
  const auto reordered = foundation::DefaultsValue(bytes(R"({"hotkey":{"modifiers":6,"keyCode":17}})"));
  EXPECT_EQ(stored(HotkeyAction::toggleAllPins), reordered) << "the stored bytes stay as they were";
}

TEST_F(HotkeySettingsTest, AnOccupiedHotkeyLeavesTheOldRegistrationLiveAndTheStoredValueUnchanged) {
  auto settings = makeSettings();
  int toggles = 0;
  settings->registerAll({{HotkeyAction::toggleAllPins, [&] { ++toggles; }}});
  ASSERT_TRUE(settings->set(kControlOptionT, HotkeyAction::toggleAllPins));
  const auto before = stored(HotkeyAction::toggleAllPins);

  registry->onRegister.answer(make_unexpected(occupied(kControlF5)));
  EXPECT_EQ(refusal(settings->set(kControlF5, HotkeyAction::toggleAllPins)), occupied(kControlF5));
  EXPECT_EQ(stored(HotkeyAction::toggleAllPins), before);
  EXPECT_EQ(settings->hotkey(HotkeyAction::toggleAllPins), kControlOptionT);
  registry->press(kControlOptionT);
  env.runUntilIdle();
  EXPECT_EQ(toggles, 1) << "the old hotkey still works";
}

TEST_F(HotkeySettingsTest, ALaunchRefusalIsLoggedAndALaterSetRetriesIt) {
  auto settings = makeSettings();
  registry->onRegister.answer(make_unexpected(occupied(kOptionCommandP)));
  settings->registerAll({});
  EXPECT_FALSE(settings->isRegistered(HotkeyAction::startPicking));
  EXPECT_EQ(settings->hotkey(HotkeyAction::startPicking), kOptionCommandP) << "still shown as set";
  EXPECT_EQ(logLines(), std::vector<std::string>{"hotkey register failed: startPicking ⌥⌘P"});

  registry->onRegister.answer(Result<testing::Done, HotkeyError>());
  EXPECT_TRUE(settings->set(kOptionCommandP, HotkeyAction::startPicking));
  EXPECT_TRUE(settings->isRegistered(HotkeyAction::startPicking));
  EXPECT_EQ(registry->activeCount(), 1u);
}

}  // namespace
}  // namespace zelvora
