// The one translation between X's input and the stored numbers, read as tables.
#include <gtest/gtest.h>

#define XK_MISCELLANY
#define XK_LATIN1
#include <X11/keysymdef.h>

#include "Platform/Desktop/HotKeys.hpp"
#include "Platform/Desktop/x11/X11InputTables.hpp"

namespace zelvora::desktop::x11 {
namespace {

TEST(X11InputTablesTest, StoredKeyCodesNameTheKeysOfTheAnsiLayout) {
  struct Case {
    std::uint32_t keyCode;
    std::uint32_t keysym;
  };
  const Case cases[] = {
      {0, XK_a},         {3, XK_f},      {13, XK_w},         {35, XK_p},       {18, XK_1},
      {29, XK_0},        {36, XK_Return}, {49, XK_space},    {53, XK_Escape},  {51, XK_BackSpace},
      {117, XK_Delete},  {76, XK_KP_Enter}, {122, XK_F1},    {111, XK_F12},    {123, XK_Left},
      {124, XK_Right},   {125, XK_Down}, {126, XK_Up},       {116, XK_Prior},  {121, XK_Next},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(keysymForKeyCode(c.keyCode), c.keysym) << c.keyCode;
    EXPECT_EQ(keyCodeForKeysym(c.keysym), c.keyCode) << c.keyCode;
  }
  // Codes of other layouts' keys and keys no stored code names.
  EXPECT_FALSE(keysymForKeyCode(10));
  EXPECT_FALSE(keysymForKeyCode(52));
  EXPECT_FALSE(keysymForKeyCode(0x10000));
  EXPECT_FALSE(keyCodeForKeysym(XK_Num_Lock));
  EXPECT_FALSE(keyCodeForKeysym(XK_A));  // the shifted column is not the key
}

TEST(X11InputTablesTest, StoredModifiersAreXMasksBothWays) {
  struct Case {
    std::uint32_t stored;
    std::uint16_t x;
  };
  const Case cases[] = {
      {0, 0},
      {HotKeyModifier::command, XModifier::mod4},
      {HotKeyModifier::shift, XModifier::shift},
      {HotKeyModifier::option, XModifier::mod1},
      {HotKeyModifier::control, XModifier::control},
      {HotKeyModifier::command | HotKeyModifier::option, XModifier::mod4 | XModifier::mod1},
      {HotKeyModifier::control | HotKeyModifier::shift, XModifier::control | XModifier::shift},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(xModifiersFor(c.stored), c.x) << c.stored;
    EXPECT_EQ(storedModifiersFor(c.x), c.stored) << c.stored;
  }
  // Other stored bits, and the locks and buttons of an X state, count for nothing.
  EXPECT_EQ(xModifiersFor(0x0400 | 0x0001), 0);
  const std::uint16_t locksAndButtons = XModifier::capsLock | XModifier::mod2 | XButtonState::left;
  EXPECT_EQ(storedModifiersFor(locksAndButtons | XModifier::control), HotKeyModifier::control);
  EXPECT_EQ(comparedModifiers(locksAndButtons | XModifier::shift), XModifier::shift);
}

TEST(X11InputTablesTest, AGrabCoversEveryFormTheLocksGive) {
  const std::uint16_t base = XModifier::control;
  EXPECT_EQ(lockVariants(base, XModifier::mod2),
            (std::vector<std::uint16_t>{base, base | XModifier::capsLock, base | XModifier::mod2,
                                        base | XModifier::mod2 | XModifier::capsLock}));
  // A keymap without NumLock leaves two forms.
  EXPECT_EQ(lockVariants(base, std::nullopt), (std::vector<std::uint16_t>{base, base | XModifier::capsLock}));
  EXPECT_EQ(lockVariants(0, std::uint16_t{0}), (std::vector<std::uint16_t>{0, XModifier::capsLock}));
}

TEST(X11InputTablesTest, PointerEventsAreTheStoredEvents) {
  struct Case {
    PointerAction action;
    std::uint8_t button;
    std::uint16_t state;
    std::optional<std::uint32_t> type;
    std::int64_t lineDelta;
  };
  const Case cases[] = {
      {PointerAction::press, 1, 0, InputEventType::leftMouseDown, 0},
      {PointerAction::release, 1, XButtonState::left, InputEventType::leftMouseUp, 0},
      {PointerAction::press, 3, 0, InputEventType::rightMouseDown, 0},
      {PointerAction::release, 3, 0, InputEventType::rightMouseUp, 0},
      {PointerAction::press, 4, 0, InputEventType::scrollWheel, 1},
      {PointerAction::press, 5, 0, InputEventType::scrollWheel, -1},
      {PointerAction::motion, 0, 0, InputEventType::mouseMoved, 0},
      {PointerAction::motion, 0, XModifier::shift | XButtonState::middle, InputEventType::mouseMoved, 0},
      {PointerAction::motion, 0, XButtonState::left, InputEventType::leftMouseDragged, 0},
      {PointerAction::motion, 0, XButtonState::right, InputEventType::rightMouseDragged, 0},
      {PointerAction::motion, 0, XButtonState::left | XButtonState::right, InputEventType::leftMouseDragged, 0},
      // What no stored event names.
      {PointerAction::press, 2, 0, std::nullopt, 0},
      {PointerAction::release, 4, 0, std::nullopt, 0},
      {PointerAction::press, 6, 0, std::nullopt, 0},
      {PointerAction::press, 7, 0, std::nullopt, 0},
  };
  for (const auto& c : cases) {
    const auto event = pointerEventFor(c.action, c.button, c.state, Point{12, 34});
    SCOPED_TRACE(::testing::Message() << static_cast<int>(c.action) << " button " << int(c.button) << " state " << c.state);
    ASSERT_EQ(event.has_value(), c.type.has_value());
    if (!event) continue;
    EXPECT_EQ(event->type, *c.type);
    EXPECT_EQ(event->location, (Point{12, 34}));
    EXPECT_EQ(event->integerField(InputEventField::scrollWheelEventDeltaAxis1), c.lineDelta);
    EXPECT_EQ(event->integerField(InputEventField::scrollWheelEventIsContinuous), 0);
  }
}

TEST(X11InputTablesTest, ATapGrabsTheButtonsWhosePressesItWants) {
  struct Case {
    std::uint64_t mask;
    std::vector<std::uint8_t> buttons;
  };
  const Case cases[] = {
      {0x400066, {1, 4, 5}},  // moves, left presses, drags and releases, wheel steps
      {eventMaskBit(InputEventType::rightMouseDown), {3}},
      {0xE0, {}},                                          // moves and drags need no grab
      {eventMaskBit(InputEventType::leftMouseUp), {}},     // nor releases
      {eventMaskBit(InputEventType::gesture), {}},
  };
  for (const auto& c : cases) EXPECT_EQ(buttonsWanted(c.mask), c.buttons) << std::hex << c.mask;
}

}  // namespace
}  // namespace zelvora::desktop::x11
