// Hot keys, pointer taps, global monitors and the cursor against a private Xvfb with openbox, driven
// by XTest as a user's keyboard and mouse would.
#include <gtest/gtest.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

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
#include "Platform/Desktop/x11/tests/X11DesktopFixture.hpp"

namespace zelvora::desktop::x11 {
namespace {

constexpr std::uint32_t kSignature = 0x5A4C5652;
constexpr std::uint16_t kNumLockMask = 1 << 4;
constexpr std::uint32_t kPointerTapMask = 0x400066;

// Another X client: a window of its own that records the button and key presses it receives.
class ForeignClient {
 public:
  explicit ForeignClient(const std::string& display) : connection_(xcb_connect(display.c_str(), nullptr)) {}
  ~ForeignClient() { xcb_disconnect(connection_); }
  ForeignClient(const ForeignClient&) = delete;
  ForeignClient& operator=(const ForeignClient&) = delete;

  xcb_connection_t* raw() const { return connection_; }
  xcb_window_t root() const { return xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root; }

  // An override-redirect window (the window manager leaves it where it is), mapped.
  void openWindow(std::int16_t x, std::int16_t y, std::uint16_t width, std::uint16_t height) {
    window_ = xcb_generate_id(connection_);
    const std::uint32_t values[] = {1, XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_KEY_PRESS |
                                           XCB_EVENT_MASK_STRUCTURE_NOTIFY};
    const auto* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screen->root, x, y, width, height, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
    xcb_map_window(connection_, window_);
    sync();
  }

  // Gives its window the keyboard focus.
  void focus() {
    xcb_set_input_focus(connection_, XCB_INPUT_FOCUS_POINTER_ROOT, window_, XCB_CURRENT_TIME);
    sync();
  }

  // The button presses its window received so far.
  int presses() {
    read();
    return presses_;
  }
  int keyPresses() {
    read();
    return keyPresses_;
  }

  void sync() { std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr)); }

 private:
  xcb_connection_t* connection_;
  void read() {
    while (auto* event = xcb_poll_for_event(connection_)) {
      if ((event->response_type & 0x7F) == XCB_BUTTON_PRESS) ++presses_;
      if ((event->response_type & 0x7F) == XCB_KEY_PRESS) ++keyPresses_;
      std::free(event);
    }
  }

  xcb_window_t window_ = XCB_WINDOW_NONE;
  int presses_ = 0;
  int keyPresses_ = 0;
};

// The desktop fixture's session and environment; its desktop is not used here.
class X11InputTest : public X11DesktopFixture {
 protected:
  void SetUp() override {
    X11DesktopFixture::SetUp();
    symbols = xcb_key_symbols_alloc(session->connection());
  }

  void TearDown() override {
    xcb_key_symbols_free(symbols);
    X11DesktopFixture::TearDown();
  }

  // --- The user's hands, through XTest ---
  void fake(std::uint8_t type, std::uint8_t detail, std::int16_t x = 0, std::int16_t y = 0) {
    xcb_test_fake_input(session->connection(), type, detail, XCB_CURRENT_TIME, session->root(), x, y, 0);
    session->sync();
  }
  xcb_keycode_t key(xcb_keysym_t keysym) {
    std::unique_ptr<xcb_keycode_t, decltype(&std::free)> codes(xcb_key_symbols_get_keycode(symbols, keysym), &std::free);
    return codes ? codes.get()[0] : 0;
  }
  void type(std::vector<xcb_keysym_t> chord) {
    for (const auto keysym : chord) fake(XCB_KEY_PRESS, key(keysym));
    for (auto keysym = chord.rbegin(); keysym != chord.rend(); ++keysym) fake(XCB_KEY_RELEASE, key(*keysym));
  }
  void moveTo(std::int16_t x, std::int16_t y) { fake(XCB_MOTION_NOTIFY, 0, x, y); }
  void moveBy(std::int16_t dx, std::int16_t dy) { fake(XCB_MOTION_NOTIFY, 1, dx, dy); }
  void click(std::uint8_t button) {
    fake(XCB_BUTTON_PRESS, button);
    fake(XCB_BUTTON_RELEASE, button);
  }
  xcb_query_pointer_reply_t pointer() {
    std::unique_ptr<xcb_query_pointer_reply_t, decltype(&std::free)> reply(
        xcb_query_pointer_reply(session->connection(), xcb_query_pointer(session->connection(), session->root()), nullptr),
        &std::free);
    return reply ? *reply : xcb_query_pointer_reply_t{};
  }

  xcb_key_symbols_t* symbols = nullptr;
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

  type({XK_Num_Lock});
  ASSERT_TRUE(waitFor([&] { return (pointer().mask & kNumLockMask) != 0; }));
  type({XK_Control_L, XK_Shift_L, XK_p});
  ASSERT_TRUE(waitFor([&] { return !taken.empty(); }));
  EXPECT_EQ(offers, (std::vector<std::string>{"newer", "older"}));
  ASSERT_TRUE(taken.front().identifier);
  EXPECT_EQ(*taken.front().identifier, identifier);

  // The same key without its modifiers, or after unregistering, is no hot key.
  type({XK_p});
  EXPECT_EQ(hotKeys.unregisterHotKey(*answer.ref), kHotKeyNoError);
  type({XK_Control_L, XK_Shift_L, XK_p});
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
  ForeignClient other(session->displayName());
  xcb_grab_key(other.raw(), 1, other.root(), XCB_MOD_MASK_4 | kNumLockMask, key(XK_w), XCB_GRAB_MODE_ASYNC,
               XCB_GRAB_MODE_ASYNC);
  other.sync();
  EXPECT_EQ(hotKeys.registerHotKey(13, HotKeyModifier::command, {kSignature, 1}).status, kHotKeyExists);
  // No form of the refused combination stays grabbed: the other client can take the rest.
  EXPECT_EQ(xcb_request_check(other.raw(), xcb_grab_key_checked(other.raw(), 1, other.root(), XCB_MOD_MASK_4, key(XK_w),
                                                                XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)),
            nullptr);

  const auto ours = hotKeys.registerHotKey(3, HotKeyModifier::option, {kSignature, 2});
  ASSERT_EQ(ours.status, kHotKeyNoError);
  EXPECT_EQ(hotKeys.registerHotKey(3, HotKeyModifier::option, {kSignature, 3}).status, kHotKeyExists);
  // A code no key of the layout types.
  EXPECT_EQ(hotKeys.registerHotKey(52, 0, {kSignature, 4}).status, kHotKeyParameterError);
  // Unregistered, the combination is free for others.
  ASSERT_EQ(hotKeys.unregisterHotKey(*ours.ref), kHotKeyNoError);
  EXPECT_EQ(xcb_request_check(other.raw(), xcb_grab_key_checked(other.raw(), 1, other.root(), XCB_MOD_MASK_1, key(XK_f),
                                                                XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)),
            nullptr);
}

TEST_F(X11InputTest, APressNoHandlerTakesOrThatWaitsTooLongReachesTheFocusedWindow) {
  ForeignClient foreign(session->displayName());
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
  type({XK_Control_L, XK_r});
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
  type({XK_Control_L, XK_r});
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
  ForeignClient foreign(session->displayName());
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

  moveTo(350, 320);
  ASSERT_TRUE(waitFor([&] { return sawType(InputEventType::mouseMoved); }));
  EXPECT_EQ(seen.back().location, (Point{350, 320}));
  seen.clear();

  click(1);
  ASSERT_TRUE(waitFor([&] { return sawType(InputEventType::leftMouseUp); }));
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.front().type, InputEventType::leftMouseDown);
  EXPECT_EQ(seen.front().location, (Point{350, 320}));
  foreign.sync();
  EXPECT_EQ(foreign.presses(), 0);

  consume = false;
  seen.clear();
  click(1);
  ASSERT_TRUE(waitFor([&] { return foreign.presses() == 1; }));
  EXPECT_TRUE(waitFor([&] { return sawType(InputEventType::leftMouseUp); }));

  // Wheel steps: up is +1, down -1; a consumed step never reaches the window.
  consume = true;
  seen.clear();
  click(4);
  click(5);
  ASSERT_TRUE(waitFor([&] { return seen.size() >= 2; }));
  EXPECT_EQ(seen[0].integerField(InputEventField::scrollWheelEventDeltaAxis1), 1);
  EXPECT_EQ(seen[1].integerField(InputEventField::scrollWheelEventDeltaAxis1), -1);
  foreign.sync();
  EXPECT_EQ(foreign.presses(), 1);

  // A drag with the button held.
  seen.clear();
  consume = false;
  fake(XCB_BUTTON_PRESS, 1);
  moveTo(360, 330);
  ASSERT_TRUE(waitFor([&] { return sawType(InputEventType::leftMouseDragged); }));
  fake(XCB_BUTTON_RELEASE, 1);
  EXPECT_TRUE(waitFor([&] { return sawType(InputEventType::leftMouseUp); }));

  // An ended tap lets presses through untouched.
  taps.enableTap(*tap, false);
  taps.invalidateTap(*tap);
  seen.clear();
  consume = true;
  click(1);
  EXPECT_TRUE(waitFor([&] { return foreign.presses() == 3; }));
  EXPECT_TRUE(seen.empty());
}

TEST_F(X11InputTest, APressATapHoldsTooLongGoesOnAndTheTapIsToldItWasDisabled) {
  ForeignClient foreign(session->displayName());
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
  moveTo(350, 320);
  click(1);
  EXPECT_TRUE(waitFor([&] {
    env.advance(kInputDecisionLimit);
    return foreign.presses() == 1;
  }));
  // The disabled tap never sees the late press; it hears that it was disabled, and presses go past it.
  stalled.poll();
  EXPECT_EQ(types, (std::vector<std::uint32_t>{InputEventType::tapDisabledByTimeout}));
  click(1);
  EXPECT_TRUE(waitFor([&] { return foreign.presses() == 2; }));
  stalled.poll();
  EXPECT_EQ(types.size(), 1u);
  // Enabled again, it decides presses again.
  taps.enableTap(*tap, true);
  taps.attachTap(*tap, env.mainActor());
  click(1);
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

  ForeignClient other(session->displayName());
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

  moveTo(500, 400);
  ASSERT_TRUE(waitFor([&] { return !seen.empty() && seen.back().location == Point{500, 400}; }));
  EXPECT_EQ(seen.back().type, InputEventType::mouseMoved);
  fake(XCB_BUTTON_PRESS, 1);
  moveTo(520, 410);
  ASSERT_TRUE(waitFor([&] { return seen.back().location == Point{520, 410}; }));
  EXPECT_EQ(seen.back().type, InputEventType::leftMouseDragged);
  fake(XCB_BUTTON_RELEASE, 1);
  // The press and the release are not in its mask.
  for (const auto& event : seen) EXPECT_NE(event.type, InputEventType::leftMouseDown);

  monitors.removeMonitor(*monitor);
  seen.clear();
  moveTo(600, 600);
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
  moveTo(40, 50);
  click(3);
  click(1);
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
  moveTo(10, 20);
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
  moveTo(1400, 500);
  moveBy(300, 0);
  EXPECT_LT(pointer().root_x, 1500);
  EXPECT_GE(pointer().root_x, 1490);
  // Out of it is free (a pointer put inside leaves), and without the fence the pointer goes in.
  cursor.warpPointer({1700, 500});
  moveBy(-300, 0);
  EXPECT_EQ(pointer().root_x, 1400);
  ASSERT_TRUE(cursor.fence({}));
  moveBy(300, 0);
  EXPECT_EQ(pointer().root_x, 1700);
}

}  // namespace
}  // namespace zelvora::desktop::x11
