// The deck hotkeys over a fake registry: the checks of a new hotkey in their order with the texts
// they answer, the registrations a set or a sync leaves, the logged and retried sync failure, and
// presses.
#include "Zelvora/DeckHotkeys.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "PinCore/testing/FakeInputPorts.hpp"
#include "PinUI/HotkeyText.hpp"
#include "PinUI/L10nAccessors.hpp"
#include "PinUI/tests/L10nTestSupport.hpp"
#include "Zelvora/LogFile.hpp"
#include "Zelvora/tests/LogTestSupport.hpp"

namespace zelvora {
namespace {

using M = Hotkey::Modifiers;
const Hotkey kOptionCommandP = Hotkey::startPicking;
const Hotkey kControlOptionD{2, M{M::control, M::option}};
const Hotkey kControlOptionW{13, M{M::control, M::option}};
const Hotkey kShiftD{2, M::shift};

PinDeck deck(std::optional<std::string> name, std::optional<Hotkey> hotkey = std::nullopt) {
  return PinDeck{PinDeckID(Uuid::random()), std::move(name), DeckMode::pinned(), std::nullopt, hotkey, Date{}};
}

class DeckHotkeysTest : public ::testing::Test {
 protected:
  // The lines written to pin.log so far, without their timestamps.
  std::vector<std::string> logLines() {
    env.runUntilIdle();
    return testing::messageLines(folder.path() / "pin.log");
  }

  HotkeyError occupied(const Hotkey& hotkey) { return HotkeyError{HotkeyError::Occupied{hotkey}}; }

  testing::TemporaryFolder folder;
  runtime::TestEnv env;
  LogFile logFile{folder.path(), LogFile::standardMaxBytes, LogFile::standardMaxFiles, env,
                  LogFile::Options{[](std::string_view) {}, "UTC"}};
  DebugLog debugLog{false, logFile, env};
  L10n l10n{std::nullopt, testing::preferring("en"), [](std::string_view) {}};
  std::shared_ptr<testing::FakeHotkeyRegistry> registry = std::make_shared<testing::FakeHotkeyRegistry>(env);
  std::shared_ptr<HotkeySettings> fixed =
      HotkeySettings::make(registry, foundation::UserDefaults::inMemory(), debugLog);
  std::shared_ptr<DeckHotkeys> hotkeys = DeckHotkeys::make(registry, l10n, debugLog);
};

TEST_F(DeckHotkeysTest, ANewHotkeyIsCheckedInOrderAndRefusedWithItsText) {
  const PinDeck mine = deck("Mine", kControlOptionW);
  const PinDeck work = deck("Work", kControlOptionD);
  const PinDeck anonymous = deck(std::nullopt, kControlOptionD);
  const L10n::Hotkey texts(l10n);
  struct Case {
    const char* what;
    Hotkey hotkey;
    std::vector<PinDeck> among;
    std::optional<HotkeyError> registryAnswer;
    std::optional<std::string> answer;
  };
  const Case cases[] = {
      {"shift alone", kShiftD, {mine}, std::nullopt, texts.errorMissingModifier()},
      {"start picking's default", kOptionCommandP, {mine},
       std::nullopt, texts.errorUsedByAction(title(HotkeyAction::startPicking, l10n))},
      {"a named deck's", kControlOptionD, {mine, work}, std::nullopt, L10n::Deck(l10n).hotkeyTaken("Work")},
      {"an anonymous deck's", kControlOptionD, {anonymous, mine}, std::nullopt, L10n::Deck(l10n).hotkeyTaken("")},
      {"held by another client", kControlOptionD, {mine}, occupied(kControlOptionD), texts.errorOccupied()},
      {"no registry", kControlOptionD, {mine}, HotkeyError{HotkeyError::Unavailable{kControlOptionD}},
       texts.errorUnavailable()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    hotkeys = DeckHotkeys::make(registry, l10n, debugLog);
    registry->onRegister.answer(Result<testing::Done, HotkeyError>());
    hotkeys->sync({mine});
    if (c.registryAnswer) registry->onRegister.answer(make_unexpected(*c.registryAnswer));
    EXPECT_EQ(hotkeys->set(c.hotkey, mine.id, c.among, *fixed), c.answer);
    EXPECT_EQ(hotkeys->registeredHotkey(mine.id), kControlOptionW) << "the old registration stays live";
  }
}

TEST_F(DeckHotkeysTest, AChangedHotkeyLeavesExactlyOneRegistrationAndTheSameOneAgainRegistersNothing) {
  PinDeck work = deck("Work", kControlOptionW);
  hotkeys->sync({work});
  const auto registered = registry->onRegister.callCount();

  EXPECT_EQ(hotkeys->set(kControlOptionW, work.id, {work}, *fixed), std::nullopt);
  EXPECT_EQ(registry->onRegister.callCount(), registered);

  EXPECT_EQ(hotkeys->set(kControlOptionD, work.id, {work}, *fixed), std::nullopt);
  EXPECT_EQ(registry->activeCount(), 1u);
  EXPECT_EQ(hotkeys->registeredHotkey(work.id), kControlOptionD);

  // The delegate stores it; the sync that follows keeps the registration just made.
  work.hotkey = kControlOptionD;
  hotkeys->sync({work});
  EXPECT_EQ(registry->onRegister.callCount(), registered + 1);
  EXPECT_EQ(registry->activeCount(), 1u);

  EXPECT_EQ(hotkeys->set(std::nullopt, work.id, {work}, *fixed), std::nullopt);
  EXPECT_EQ(registry->activeCount(), 0u);
}

TEST_F(DeckHotkeysTest, SyncCancelsTheRegistrationsOfDecksGoneOrChanged) {
  PinDeck work = deck("Work", kControlOptionW);
  const PinDeck reading = deck("Reading", kControlOptionD);
  hotkeys->sync({work, reading});
  EXPECT_EQ(registry->activeCount(), 2u);

  hotkeys->sync({work});  // Reading deleted or dissolved
  EXPECT_EQ(registry->activeCount(), 1u);
  EXPECT_EQ(hotkeys->registeredHotkey(reading.id), std::nullopt);

  work.hotkey.reset();
  hotkeys->sync({work});
  EXPECT_EQ(registry->activeCount(), 0u);
}

TEST_F(DeckHotkeysTest, ASyncFailureIsLoggedAndRetriedAtTheNextSync) {
  const PinDeck work = deck("Work", kOptionCommandP);
  registry->onRegister.answer(make_unexpected(occupied(kOptionCommandP)));
  hotkeys->sync({work});
  EXPECT_EQ(hotkeys->registeredHotkey(work.id), std::nullopt);
  EXPECT_EQ(logLines(), (std::vector<std::string>{"deck hotkey register failed: ⌥⌘P"}));

  registry->onRegister.answer(Result<testing::Done, HotkeyError>());
  hotkeys->sync({work});
  EXPECT_EQ(hotkeys->registeredHotkey(work.id), kOptionCommandP);
}

TEST_F(DeckHotkeysTest, APressReachesOnPressWithItsDeckWhetherOrNotTheDeckStillExists) {
  const PinDeck work = deck("Work", kControlOptionW);
  std::vector<PinDeckID> pressed;
  hotkeys->onPress = [&](const PinDeckID& id) { pressed.push_back(id); };
  hotkeys->sync({work});

  // The coordinator has deleted the deck; no sync has run yet. Its id still goes out, to be ignored.
  registry->press(kControlOptionW);
  env.runUntilIdle();
  EXPECT_EQ(pressed, (std::vector<PinDeckID>{work.id}));

  hotkeys.reset();
  registry->press(kControlOptionW);
  env.runUntilIdle();
  EXPECT_EQ(pressed.size(), 1u) << "nothing reaches a released object";
}

}  // namespace
}  // namespace zelvora
