// Hot keys, pointer taps, global monitors and the cursor against a private Xvfb with openbox, driven
// by XTest as a user's keyboard and mouse would.
#include <gtest/gtest.h>

#define XK_MISCELLANY
#define XK_LATIN1
#include <X11/keysymdef.h>

#include <algorithm>
#include <asio/io_context.hpp>
#include <functional>
#include <memory>
#include <vector>

#include "Platform/Desktop/x11/X11Cursor.hpp"
#include "Platform/Desktop/x11/X11EventMonitors.hpp"
#include "Platform/Desktop/x11/X11EventTaps.hpp"
#include "Platform/Desktop/x11/X11HotKeys.hpp"
#include "Platform/Desktop/x11/X11InputLink.hpp"
#include "Platform/Desktop/x11/testing/X11InputClient.hpp"
#include "Platform/Desktop/x11/tests/X11DesktopFixture.hpp"

namespace zelvora::desktop::x11 {
namespace {

constexpr std::uint32_t kSignature = 0x5A4C5652;
constexpr std::uint16_t kNumLockMask = 1 << 4;
constexpr std::uint32_t kPointerTapMask = 0x400066;

// The desktop fixture's session and environment (its desktop is not used here), and the user.
class X11InputTest : public X11DesktopFixture {
 protected:
  void SetUp() override {
    X11DesktopFixture::SetUp();
    user.emplace(session->displayName());
  }

  std::optional<testing::X11InputClient> user;
};

// --- Hot keys ---

TEST_F(X11InputTest, AHotKeyFiresWithNumLockOnAndGoesToTheNewestHandlerFirst) {
  auto opened = X11HotKeys::open(env, session->displayName());
  ASSERT_TRUE(opened) << describe(opened.error());
  auto& hotKeys = **opened;
  std::vector<std::string> offers;
  std::vector<HotKeyPress> taken;
  auto older = [&](const HotKeyPress& press) {
    EXPECT_TRUE(runtime::isCurrent(env.mainActor()));
    offers.push_back("older");
    taken.push_back(press);
    return kHotKeyNoError;
  };
  auto newer = [&](const HotKeyPress&) {
    offers.push_back("newer");
    return kEventNotHandled;
  };
  ASSERT_TRUE(hotKeys.installPressHandler(env.mainActor(), older));
  ASSERT_TRUE(hotKeys.installPressHandler(env.mainActor(), newer));
  const HotKeyIdentifier identifier{kSignature, hotKeys.takeHotKeyID()};
  const auto answer = hotKeys.registerHotKey(35, HotKeyModifier::control | HotKeyModifier::shift, identifier);
  ASSERT_EQ(answer.status, kHotKeyNoError);
  ASSERT_TRUE(answer.ref);

  user->type({XK_Num_Lock});
  ASSERT_TRUE(waitFor([&] { return (user->pointer().mask & kNumLockMask) != 0; }));
  user->type({XK_Control_L, XK_Shift_L, XK_p});
  ASSERT_TRUE(waitFor([&] { return !taken.empty(); }));
  EXPECT_EQ(offers, (std::vector<std::string>{"newer", "older"}));
  ASSERT_TRUE(taken.front().identifier);
  EXPECT_EQ(*taken.front().identifier, identifier);

  // The same key without its modifiers, or after unregistering, is no hot key.
  user->type({XK_p});
  EXPECT_EQ(hotKeys.unregisterHotKey(*answer.ref), kHotKeyNoError);
  user->type({XK_Control_L, XK_Shift_L, XK_p});
  session->sync();
  env.runUntilIdle();
  EXPECT_EQ(taken.size(), 1u);
  EXPECT_EQ(hotKeys.unregisterHotKey(*answer.ref), kEventNotHandled);
}

TEST_F(X11InputTest, ACombinationHeldElsewhereOrUntypableIsRefused) {
  auto opened = X11HotKeys::open(env, session->displayName());
  ASSERT_TRUE(opened);
  auto& hotKeys = **opened;
  // Another client grabbed Super+W (with NumLock on only; one form is enough to clash).
  testing::X11InputClient other(session->displayName());
  xcb_grab_key(other.raw(), 1, other.root(), XCB_MOD_MASK_4 | kNumLockMask, user->key(XK_w), XCB_GRAB_MODE_ASYNC,
               XCB_GRAB_MODE_ASYNC);
  other.sync();
  EXPECT_EQ(hotKeys.registerHotKey(13, HotKeyModifier::command, {kSignature, 1}).status, kHotKeyExists);
  // No form of the refused combination stays grabbed: the other client can take the rest.
  EXPECT_EQ(xcb_request_check(other.raw(), xcb_grab_key_checked(other.raw(), 1, other.root(), XCB_MOD_MASK_4, user->key(XK_w),
                                                                XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)),
            nullptr);

  const auto ours = hotKeys.registerHotKey(3, HotKeyModifier::option, {kSignature, 2});
  ASSERT_EQ(ours.status, kHotKeyNoError);
  EXPECT_EQ(hotKeys.registerHotKey(3, HotKeyModifier::option, {kSignature, 3}).status, kHotKeyExists);
  // A code no key of the layout types.
  EXPECT_EQ(hotKeys.registerHotKey(52, 0, {kSignature, 4}).status, kHotKeyParameterError);
  // Unregistered, the combination is free for others.
  ASSERT_EQ(hotKeys.unregisterHotKey(*ours.ref), kHotKeyNoError);
  EXPECT_EQ(xcb_request_check(other.raw(), xcb_grab_key_checked(other.raw(), 1, other.root(), XCB_MOD_MASK_1, user->key(XK_f),
                                                                XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)),
            nullptr);
}

TEST_F(X11InputTest, APressNoHandlerTakesOrThatWaitsTooLongReachesTheFocusedWindow) {
  testing::X11InputClient foreign(session->displayName());
  foreign.openWindow(300, 300, 200, 150);
  foreign.focus();
  auto opened = X11HotKeys::open(env, session->displayName());
  ASSERT_TRUE(opened);
  auto& hotKeys = **opened;
  int declined = 0;
  const auto decliner = hotKeys.installPressHandler(env.mainActor(), [&](const HotKeyPress&) {
    ++declined;
    return kEventNotHandled;
  });
  ASSERT_TRUE(decliner);
  ASSERT_EQ(hotKeys.registerHotKey(15, HotKeyModifier::control, {kSignature, 1}).status, kHotKeyNoError);
  user->type({XK_Control_L, XK_r});
  ASSERT_TRUE(waitFor([&] { return foreign.keyPresses() == 2; }));  // Control, then R handed on
  EXPECT_EQ(declined, 1);

  // A handler whose executor never gets to run holds the keyboard only up to the time limit.
  ASSERT_EQ(hotKeys.removePressHandler(*decliner), kHotKeyNoError);
  asio::io_context stalled;
  int taken = 0;
  ASSERT_TRUE(hotKeys.installPressHandler(stalled.get_executor(), [&](const HotKeyPress&) {
    ++taken;
    return kHotKeyNoError;
  }));
  user->type({XK_Control_L, XK_r});
  EXPECT_TRUE(waitFor([&] {
    env.advance(kInputDecisionLimit);
    return foreign.keyPresses() == 4;
  }));
  // Its late answer changes nothing.
  stalled.poll();
  EXPECT_EQ(taken, 1);
  EXPECT_EQ(foreign.keyPresses(), 4);
}

// --- Pointer taps ---

TEST_F(X11InputTest, APressOverAForeignWindowIsConsumedOrReplayedAsTheTapDecides) {
  testing::X11InputClient foreign(session->displayName());
  foreign.openWindow(300, 300, 200, 150);
  auto opened = X11EventTaps::open(env, session->displayName());
  ASSERT_TRUE(opened);
  auto& taps = **opened;
  std::vector<InputEvent> seen;
  bool consume = true;
  auto callback = [&](std::uint32_t type, const InputEvent& event) -> std::optional<InputEvent> {
    EXPECT_EQ(type, event.type);
    seen.push_back(event);
    if (type == InputEventType::leftMouseDown || type == InputEventType::scrollWheel) {
      if (consume) return std::nullopt;
    }
    return event;
  };
  const auto tap = taps.createTap(TapLocation::session, TapPlacement::headInsert, TapOptions::active, kPointerTapMask, callback);
  ASSERT_TRUE(tap);
  taps.attachTap(*tap, env.mainActor());
  taps.enableTap(*tap, true);
  auto sawType = [&](std::uint32_t type) {
    return std::any_of(seen.begin(), seen.end(), [&](const auto& event) { return event.type == type; });
  };

  user->moveTo(350, 320);
  ASSERT_TRUE(waitFor([&] { return sawType(InputEventType::mouseMoved); }));
  EXPECT_EQ(seen.back().location, (Point{350, 320}));
  seen.clear();

  user->click(1);
  ASSERT_TRUE(waitFor([&] { return sawType(InputEventType::leftMouseUp); }));
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.front().type, InputEventType::leftMouseDown);
  EXPECT_EQ(seen.front().location, (Point{350, 320}));
  foreign.sync();
  EXPECT_EQ(foreign.presses(), 0);

  consume = false;
  seen.clear();
  user->click(1);
  ASSERT_TRUE(waitFor([&] { return foreign.presses() == 1; }));
  EXPECT_TRUE(waitFor([&] { return sawType(InputEventType::leftMouseUp); }));

  // Wheel steps: up is +1, down -1; a consumed step never reaches the window.
  consume = true;
  seen.clear();
  user->click(4);
  user->click(5);
  ASSERT_TRUE(waitFor([&] { return seen.size() >= 2; }));
  EXPECT_EQ(seen[0].integerField(InputEventField::scrollWheelEventDeltaAxis1), 1);
  EXPECT_EQ(seen[1].integerField(InputEventField::scrollWheelEventDeltaAxis1), -1);
  foreign.sync();
  EXPECT_EQ(foreign.presses(), 1);

  // A drag with the button held.
  seen.clear();
  consume = false;
  user->fake(XCB_BUTTON_PRESS, 1);
  user->moveTo(360, 330);
  ASSERT_TRUE(waitFor([&] { return sawType(InputEventType::leftMouseDragged); }));
  user->fake(XCB_BUTTON_RELEASE, 1);
  EXPECT_TRUE(waitFor([&] { return sawType(InputEventType::leftMouseUp); }));

  // An ended tap lets presses through untouched.
  taps.enableTap(*tap, false);
  taps.invalidateTap(*tap);
  seen.clear();
  consume = true;
  user->click(1);
  EXPECT_TRUE(waitFor([&] { return foreign.presses() == 3; }));
  EXPECT_TRUE(seen.empty());
}

TEST_F(X11InputTest, APressATapHoldsTooLongGoesOnAndTheTapIsToldItWasDisabled) {
  testing::X11InputClient foreign(session->displayName());
  foreign.openWindow(300, 300, 200, 150);
  auto opened = X11EventTaps::open(env, session->displayName());
  ASSERT_TRUE(opened);
  auto& taps = **opened;
  asio::io_context stalled;
  std::vector<std::uint32_t> types;
  auto consumeAll = [&](std::uint32_t type, const InputEvent&) -> std::optional<InputEvent> {
    types.push_back(type);
    return std::nullopt;
  };
  const auto tap = taps.createTap(TapLocation::session, TapPlacement::headInsert, TapOptions::active,
                                  eventMaskBit(InputEventType::leftMouseDown), consumeAll);
  ASSERT_TRUE(tap);
  taps.attachTap(*tap, stalled.get_executor());
  user->moveTo(350, 320);
  user->click(1);
  EXPECT_TRUE(waitFor([&] {
    env.advance(kInputDecisionLimit);
    return foreign.presses() == 1;
  }));
  // The disabled tap never sees the late press; it hears that it was disabled, and presses go past it.
  stalled.poll();
  EXPECT_EQ(types, (std::vector<std::uint32_t>{InputEventType::tapDisabledByTimeout}));
  user->click(1);
  EXPECT_TRUE(waitFor([&] { return foreign.presses() == 2; }));
  stalled.poll();
  EXPECT_EQ(types.size(), 1u);
  // Enabled again, it decides presses again.
  taps.enableTap(*tap, true);
  taps.attachTap(*tap, env.mainActor());
  user->click(1);
  EXPECT_TRUE(waitFor([&] { return types.size() == 2; }));
  foreign.sync();
  EXPECT_EQ(foreign.presses(), 2);
}

TEST_F(X11InputTest, ATapIsUnavailableWhereX11CannotGiveIt) {
  auto opened = X11EventTaps::open(env, session->displayName());
  ASSERT_TRUE(opened);
  auto& taps = **opened;
  auto pass = [](std::uint32_t, const InputEvent& event) { return std::optional(event); };
  auto create = [&](std::uint64_t mask) {
    return taps.createTap(TapLocation::session, TapPlacement::headInsert, TapOptions::active, mask, pass);
  };
  // Xvfb has no device that makes pinch gestures; the keyboard is never tapped.
  EXPECT_FALSE(create(eventMaskBit(InputEventType::gesture)));
  EXPECT_FALSE(create(eventMaskBit(InputEventType::keyDown)));

  testing::X11InputClient other(session->displayName());
  // Another client holds the left button's grab on the root.
  xcb_grab_button(other.raw(), 0, other.root(), XCB_EVENT_MASK_BUTTON_PRESS, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC,
                  XCB_WINDOW_NONE, XCB_CURSOR_NONE, 1, XCB_MOD_MASK_ANY);
  other.sync();
  EXPECT_FALSE(create(kPointerTapMask));
  // Moves alone need no grab.
  EXPECT_TRUE(create(0xE0));
  xcb_ungrab_button(other.raw(), 1, other.root(), XCB_MOD_MASK_ANY);
  other.sync();
  // Another client holds the whole pointer.
  std::free(xcb_grab_pointer_reply(other.raw(),
                                   xcb_grab_pointer(other.raw(), 0, other.root(), 0, XCB_GRAB_MODE_ASYNC,
                                                    XCB_GRAB_MODE_ASYNC, XCB_WINDOW_NONE, XCB_CURSOR_NONE,
                                                    XCB_CURRENT_TIME),
                                   nullptr));
  EXPECT_FALSE(create(kPointerTapMask));
  xcb_ungrab_pointer(other.raw(), XCB_CURRENT_TIME);
  other.sync();
  EXPECT_TRUE(create(kPointerTapMask));
}

// --- Global monitors ---

TEST_F(X11InputTest, AMonitorSeesMovesDragsAndPressesOnlyOfItsMaskUntilRemoved) {
  auto opened = X11EventMonitors::open(env, session->displayName());
  ASSERT_TRUE(opened);
  auto& monitors = **opened;
  const auto observer = env.makeSerial("observer");
  std::vector<InputEvent> seen;
  auto record = [&](const InputEvent& event) {
    EXPECT_TRUE(runtime::isCurrent(observer));
    seen.push_back(event);
  };
  const auto monitor = monitors.addGlobalMonitor(0xE0, observer, record);
  ASSERT_TRUE(monitor);

  user->moveTo(500, 400);
  ASSERT_TRUE(waitFor([&] { return !seen.empty() && seen.back().location == Point{500, 400}; }));
  EXPECT_EQ(seen.back().type, InputEventType::mouseMoved);
  user->fake(XCB_BUTTON_PRESS, 1);
  user->moveTo(520, 410);
  ASSERT_TRUE(waitFor([&] { return seen.back().location == Point{520, 410}; }));
  EXPECT_EQ(seen.back().type, InputEventType::leftMouseDragged);
  user->fake(XCB_BUTTON_RELEASE, 1);
  // The press and the release are not in its mask.
  for (const auto& event : seen) EXPECT_NE(event.type, InputEventType::leftMouseDown);

  monitors.removeMonitor(*monitor);
  seen.clear();
  user->moveTo(600, 600);
  session->sync();
  env.runUntilIdle();
  EXPECT_TRUE(seen.empty());
}

TEST_F(X11InputTest, AMonitorOfPressesSeesThePressWhereThePointerIs) {
  auto opened = X11EventMonitors::open(env, session->displayName());
  ASSERT_TRUE(opened);
  std::vector<InputEvent> seen;
  const auto monitor = (*opened)->addGlobalMonitor(eventMaskBit(InputEventType::leftMouseDown), env.mainActor(),
                                                   [&](const InputEvent& event) { seen.push_back(event); });
  ASSERT_TRUE(monitor);
  user->moveTo(40, 50);
  user->click(3);
  user->click(1);
  ASSERT_TRUE(waitFor([&] { return !seen.empty(); }));
  EXPECT_EQ(seen, (std::vector<InputEvent>{{.type = InputEventType::leftMouseDown, .location = {40, 50}}}));
}

// --- The cursor ---

TEST_F(X11InputTest, TheCursorWarpsAndReadsItsPlace) {
  auto opened = X11Cursor::open(session->displayName());
  ASSERT_TRUE(opened);
  auto& cursor = **opened;
  cursor.warpPointer({123, 456});
  EXPECT_EQ(cursor.pointerLocation(), (Point{123, 456}));
  user->moveTo(10, 20);
  EXPECT_EQ(cursor.pointerLocation(), (Point{10, 20}));
  cursor.associateMouseAndCursorPosition(true);
  EXPECT_TRUE(cursor.hide());
  EXPECT_TRUE(cursor.show());
}

TEST_F(X11InputTest, AFencedAreaStopsThePointerAtItsEdge) {
  auto opened = X11Cursor::open(session->displayName());
  ASSERT_TRUE(opened);
  auto& cursor = **opened;
  ASSERT_TRUE(cursor.fence({Rect(1500, 0, 420, 1080)}));
  user->moveTo(1400, 500);
  user->moveBy(300, 0);
  EXPECT_LT(user->pointer().root_x, 1500);
  EXPECT_GE(user->pointer().root_x, 1490);
  // Out of it is free (a pointer put inside leaves), and without the fence the pointer goes in.
  cursor.warpPointer({1700, 500});
  user->moveBy(-300, 0);
  EXPECT_EQ(user->pointer().root_x, 1400);
  ASSERT_TRUE(cursor.fence({}));
  user->moveBy(300, 0);
  EXPECT_EQ(user->pointer().root_x, 1700);
}

}  // namespace
}  // namespace zelvora::desktop::x11
