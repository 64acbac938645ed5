#include <gtest/gtest.h>

#include "PinSystem/CarbonHotkeyRegistry.hpp"
#include "Platform/Desktop/sim/Sim.hpp"
#include "Platform/Desktop/testing/SimInputFaults.hpp"
#include "Platform/Runtime/Runtime.hpp"
#include "Platform/Runtime/testing/TestEnv.hpp"

namespace zelvora {
namespace {

using Modifiers = Hotkey::Modifiers;
using desktop::SimInputFate;

constexpr std::int32_t kOwnPID = 1;
constexpr std::int32_t kEditor = 30;
constexpr std::int32_t kLauncher = 40;
constexpr Hotkey kCommandP{35, Modifiers::command};
constexpr Hotkey kCommandK{40, Modifiers::command};

class CarbonHotkeyRegistryTest : public ::testing::Test {
 protected:
  CarbonHotkeyRegistryTest() {
    sim.addApp({.pid = kEditor, .bundleID = "com.example.editor", .name = "Editor"});
    sim.addApp({.pid = kLauncher, .bundleID = "com.example.launcher", .name = "Launcher"});
    sim.activateApp(kEditor);
  }
  // Presses still queued at the end of a test are answered while the desktop lives.
  ~CarbonHotkeyRegistryTest() override { env.runUntilIdle(); }

  RegistrationRef mustRegister(Hotkey hotkey, HotkeyHandler onPress) {
    auto registration = registry->registerHotkey(hotkey, std::move(onPress));
    EXPECT_TRUE(registration.has_value());
    return registration ? *registration : nullptr;
  }

  void press(Hotkey hotkey) { sim.pressKey(hotkey.keyCode, carbonModifiers(hotkey.modifiers)); }

  std::optional<SimInputFate> fateOfLastPress() {
    const auto outcomes = sim.inputOutcomes();
    if (outcomes.empty()) return std::nullopt;
    return outcomes.back().fate;
  }

  runtime::TestEnv env;
  desktop::Sim sim{kOwnPID};
  desktop::SimInputFaults input{sim};
  std::shared_ptr<CarbonHotkeyRegistry> registry = CarbonHotkeyRegistry::make(env, sim);
};

TEST(CarbonModifiersTest, EachMemberHasItsBitAndOtherBitsAreIgnored) {
  struct Case {
    Modifiers modifiers;
    std::uint32_t mask;
  };
  const Case cases[] = {
      {Modifiers{Modifiers::command, Modifiers::option}, 0x0900},
      {Modifiers{Modifiers::control, Modifiers::shift}, 0x1200},
      {Modifiers{}, 0},
      {Modifiers{Modifiers::command, Modifiers::option, Modifiers::control, Modifiers::shift}, 0x1B00},
      {Modifiers(0xFFFFFFF0u), 0},
      {Modifiers(0xFFFF0001u), 0x0100},
  };
  for (const Case& test : cases) EXPECT_EQ(carbonModifiers(test.modifiers), test.mask) << test.modifiers.rawValue;
}

TEST(CarbonModifiersTest, PickingPresetsHaveNoModifiers) {
  struct Case {
    Hotkey preset;
    std::uint32_t keyCode;
  };
  const Case cases[] = {{Hotkey::escape, 53},    {Hotkey::enter, 36},       {Hotkey::arrowUp, 126},
                        {Hotkey::arrowDown, 125}, {Hotkey::wholeWindow, 13}, {Hotkey::freezeMode, 3}};
  for (const Case& test : cases) {
    EXPECT_EQ(test.preset, (Hotkey{test.keyCode, Modifiers{}})) << test.keyCode;
  }
}

TEST_F(CarbonHotkeyRegistryTest, FirstRegistrationInstallsTheOnlyHandlerAndEveryAttemptTakesAnID) {
  EXPECT_EQ(input.pressHandlersInstalled(), 0u);
  const Hotkey heldElsewhere{3, Modifiers{Modifiers::control, Modifiers::option}};
  const Hotkey refused{4, Modifiers::command};
  const Hotkey acceptedWithoutReference{5, Modifiers::command};
  input.holdHotKeyElsewhere(kLauncher, heldElsewhere.keyCode, carbonModifiers(heldElsewhere.modifiers));
  input.refuseHotKey(refused.keyCode, carbonModifiers(refused.modifiers), -50);
  input.refuseHotKey(acceptedWithoutReference.keyCode, carbonModifiers(acceptedWithoutReference.modifiers),
                     desktop::kHotKeyNoError);

  const RegistrationRef first = mustRegister(kCommandP, [] {});
  EXPECT_EQ(registry->registerHotkey(heldElsewhere, [] {}).error(), HotkeyError{HotkeyError::Occupied{heldElsewhere}});
  EXPECT_EQ(registry->registerHotkey(refused, [] {}).error(), HotkeyError{HotkeyError::Unavailable{refused}});
  EXPECT_EQ(registry->registerHotkey(acceptedWithoutReference, [] {}).error(),
            HotkeyError{HotkeyError::Unavailable{acceptedWithoutReference}});
  EXPECT_EQ(registry->registerHotkey(kCommandP, [] {}).error(), HotkeyError{HotkeyError::Occupied{kCommandP}});
  const RegistrationRef last = mustRegister(kCommandK, [] {});

  EXPECT_EQ(input.pressHandlersInstalled(), 1u);
  const auto own = input.ownHotKeys();
  ASSERT_EQ(own.size(), 2u);
  EXPECT_EQ(own[0].identifier, (desktop::HotKeyIdentifier{kHotkeySignature, 1}));
  EXPECT_EQ(own[1].identifier, (desktop::HotKeyIdentifier{kHotkeySignature, 6}));
  EXPECT_EQ(own[1].modifiers, desktop::HotKeyModifier::command);
}

TEST_F(CarbonHotkeyRegistryTest, AFailedAttemptLeavesNoHandlerForItsID) {
  const RegistrationRef installsTheHandler = mustRegister(kCommandP, [] {});
  input.holdHotKeyElsewhere(kLauncher, kCommandK.keyCode, carbonModifiers(kCommandK.modifiers));
  bool ran = false;
  ASSERT_FALSE(registry->registerHotkey(kCommandK, [&] { ran = true; }).has_value());  // took id 2

  // A press that names id 2 finds nothing to run and goes on to the frontmost application.
  ASSERT_TRUE(sim.registerHotKey(9, 0, {kHotkeySignature, 2}).ref.has_value());
  sim.pressKey(9, 0);
  env.runUntilIdle();

  EXPECT_FALSE(ran);
  EXPECT_EQ(sim.inputOutcomes().back().fate, SimInputFate::delivered);
  EXPECT_EQ(sim.inputOutcomes().back().pid, kEditor);
}

TEST_F(CarbonHotkeyRegistryTest, APressRunsTheHandlerLaterOnTheMainActorAndGoesNoFurther) {
  std::vector<std::optional<SimInputFate>> fatesSeenByHandler;
  bool onMainActor = false;
  const RegistrationRef registration = mustRegister(kCommandP, [&] {
    onMainActor = runtime::isCurrent(env.mainActor());
    fatesSeenByHandler.push_back(fateOfLastPress());
  });

  press(kCommandP);
  EXPECT_TRUE(fatesSeenByHandler.empty());
  env.runUntilIdle();

  // By the time the handler runs, the press has already been answered as handled.
  EXPECT_EQ(fatesSeenByHandler, std::vector<std::optional<SimInputFate>>{SimInputFate::handledAsHotKey});
  EXPECT_TRUE(onMainActor);
  ASSERT_EQ(sim.inputOutcomes().size(), 1u);
  EXPECT_EQ(sim.inputOutcomes()[0].pid, kOwnPID);
}

TEST_F(CarbonHotkeyRegistryTest, PressesThatAreNotOursRunNothingAndReachTheFrontmostApplication) {
  int runs = 0;
  const RegistrationRef registration = mustRegister(kCommandP, [&] { ++runs; });
  // Another registry of this program, under another signature.
  ASSERT_TRUE(sim.registerHotKey(9, 0, {0x4F544852, 1}).ref.has_value());

  sim.pressKey(9, 0);
  env.runUntilIdle();
  EXPECT_EQ(fateOfLastPress(), SimInputFate::delivered);

  press(kCommandP);
  registration->cancel();  // before the press is looked up
  env.runUntilIdle();

  EXPECT_EQ(runs, 0);
  EXPECT_EQ(fateOfLastPress(), SimInputFate::delivered);
  EXPECT_EQ(sim.inputOutcomes().back().pid, kEditor);
}

TEST_F(CarbonHotkeyRegistryTest, AHandlerMayRegisterAndCancelHotkeys) {
  RegistrationRef first;
  RegistrationRef second;
  int secondRuns = 0;
  first = mustRegister(kCommandP, [&] {
    second = mustRegister(kCommandK, [&] { ++secondRuns; });
    first->cancel();
  });

  press(kCommandP);
  env.runUntilIdle();
  press(kCommandK);
  env.runUntilIdle();
  press(kCommandP);
  env.runUntilIdle();

  EXPECT_EQ(secondRuns, 1);
  EXPECT_EQ(fateOfLastPress(), SimInputFate::delivered);  // command-P is free again
  ASSERT_EQ(input.ownHotKeys().size(), 1u);
  EXPECT_EQ(input.ownHotKeys()[0].keyCode, kCommandK.keyCode);
}

TEST_F(CarbonHotkeyRegistryTest, EndingARegistrationUnregistersOnceWhicheverWayItEnds) {
  RegistrationRef cancelled = mustRegister(kCommandP, [] {});
  RegistrationRef dropped = mustRegister(kCommandK, [] {});

  cancelled->cancel();
  cancelled->cancel();
  env.runUntilIdle();
  cancelled->cancel();
  env.runUntilIdle();
  EXPECT_EQ(input.hotKeyUnregistrations(), 1u);

  dropped.reset();
  env.runUntilIdle();
  EXPECT_EQ(input.hotKeyUnregistrations(), 2u);
  EXPECT_TRUE(input.ownHotKeys().empty());
  EXPECT_EQ(input.pressHandlerCount(), 1u) << "the registry is still held";
}

// Source hiding cancels its Escape registration and registers Escape again straight away.
TEST_F(CarbonHotkeyRegistryTest, EndingARegistrationFreesTheCombinationBeforeItReturns) {
  int thirdRuns = 0;
  RegistrationRef first = mustRegister(Hotkey::escape, [] {});
  first->cancel();
  RegistrationRef second = mustRegister(Hotkey::escape, [] {});
  second.reset();
  RegistrationRef third = mustRegister(Hotkey::escape, [&] { ++thirdRuns; });
  EXPECT_EQ(input.hotKeyUnregistrations(), 2u);

  press(Hotkey::escape);
  env.runUntilIdle();
  EXPECT_EQ(thirdRuns, 1);
  EXPECT_EQ(fateOfLastPress(), SimInputFate::handledAsHotKey);
}

TEST_F(CarbonHotkeyRegistryTest, TheRegistryLivesUntilItsLastRegistrationEndsThenRemovesItsHandler) {
  int runs = 0;
  RegistrationRef registration = mustRegister(kCommandP, [&] { ++runs; });
  registry.reset();

  press(kCommandP);
  env.runUntilIdle();
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(input.pressHandlerCount(), 1u);

  registration.reset();
  env.runUntilIdle();
  EXPECT_EQ(input.pressHandlerCount(), 0u);
  EXPECT_TRUE(input.ownHotKeys().empty());
}

TEST_F(CarbonHotkeyRegistryTest, RegistriesOfOneProgramNeverShareAnID) {
  auto other = CarbonHotkeyRegistry::make(env, sim);
  int firstRuns = 0;
  int otherRuns = 0;
  const RegistrationRef a = mustRegister(kCommandP, [&] { ++firstRuns; });
  const auto b = other->registerHotkey(kCommandK, [&] { ++otherRuns; });
  ASSERT_TRUE(b.has_value());

  press(kCommandK);
  press(kCommandP);
  env.runUntilIdle();

  EXPECT_EQ(firstRuns, 1);
  EXPECT_EQ(otherRuns, 1);
  EXPECT_EQ(input.ownHotKeys()[1].identifier.id, 2u);
  EXPECT_EQ(input.pressHandlersInstalled(), 2u);
}

}  // namespace
}  // namespace zelvora
