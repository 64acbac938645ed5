// What the adapters answer over the absent forms a desktop hands out for what it lacks, and that the
// simulated desktop's choice hands out every interface.
#include <gtest/gtest.h>

#include "PinSystem/CarbonHotkeyRegistry.hpp"
#include "PinSystem/EventTapPointerInterceptor.hpp"
#include "Platform/Desktop/sim/Sim.hpp"
#include "Platform/Desktop/sim/SimScreenCapture.hpp"
#include "Platform/Runtime/testing/TestEnv.hpp"
#include "Zelvora/DesktopChoice.hpp"

namespace zelvora {
namespace {

TEST(AbsentDesktopFormsTest, GlobalHotkeysOverAbsentHotKeysAreUnavailable) {
  runtime::TestEnv env;
  desktop::AbsentHotKeys hotKeys;
  auto registry = CarbonHotkeyRegistry::make(env, hotKeys);
  const auto registered = registry->registerHotkey(Hotkey::startPicking, [] {});
  ASSERT_FALSE(registered);
  EXPECT_EQ(registered.error(), HotkeyError{HotkeyError::Unavailable{Hotkey::startPicking}});
  EXPECT_NE(hotKeys.takeHotKeyID(), hotKeys.takeHotKeyID()) << "ids stay distinct even without hot keys";
}

TEST(AbsentDesktopFormsTest, PointerInterceptionOverAbsentEventTapsIsUnavailable) {
  runtime::TestEnv env;
  desktop::Sim sim(1);
  desktop::AbsentEventTaps taps;
  EventTapPointerInterceptor interceptor(env, taps, sim, sim, sim);
  const auto begun = interceptor.begin([](const PointerEvent&) { return PointerDecision::passThrough; });
  ASSERT_FALSE(begun);
  EXPECT_EQ(begun.error(), PointerInterceptionError::tapUnavailable);
  EXPECT_FALSE(EventTapPointerInterceptor::canInterceptPointer(taps));
}

TEST(AbsentDesktopFormsTest, TheSimulatedDesktopHandsOutItselfForEveryInterface) {
  runtime::TestEnv env;
  const DesktopRequest demo{.demo = true, .displayName = std::nullopt, .ownPID = 7};
  auto choice = DesktopChoice::choose(env, foundation::SystemLog(false), demo);
  desktop::Sim* sim = choice.simulated();
  ASSERT_NE(sim, nullptr);
  const DesktopInterfaces desktop = choice.interfaces();
  EXPECT_EQ(&desktop.hotKeys, static_cast<desktop::HotKeys*>(sim));
  EXPECT_EQ(&desktop.eventTaps, static_cast<desktop::EventTaps*>(sim));
  EXPECT_EQ(desktop.virtualDisplays, static_cast<desktop::VirtualDisplays*>(sim));
  EXPECT_EQ(&desktop.privacyAccess, static_cast<desktop::PrivacyAccess*>(sim));
  EXPECT_EQ(&desktop.displayRegistry, static_cast<desktop::DisplayRegistry*>(sim));
  EXPECT_EQ(&desktop.applications, static_cast<desktop::Applications*>(sim));
  EXPECT_EQ(&desktop.browserAutomation, static_cast<desktop::BrowserAutomation*>(sim));
  EXPECT_EQ(&desktop.accessibilityObservers, static_cast<desktop::AccessibilityObservers*>(sim));
  EXPECT_EQ(&desktop.eventMonitors, static_cast<desktop::EventMonitors*>(sim));
  EXPECT_EQ(&desktop.cursor, static_cast<desktop::Cursor*>(sim));
  EXPECT_EQ(&desktop.windowServerLibraries, static_cast<desktop::WindowServerLibraries*>(sim));
  EXPECT_EQ(&desktop.defaultsSuites, static_cast<foundation::DefaultsSuites*>(sim));
  EXPECT_NE(dynamic_cast<desktop::SimScreenCapture*>(&desktop.screenCapture), nullptr);
  choice.release();
  env.runUntilIdle();
}

}  // namespace
}  // namespace zelvora
