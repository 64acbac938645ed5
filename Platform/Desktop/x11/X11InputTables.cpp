#include "Platform/Desktop/x11/X11InputTables.hpp"

#define XK_MISCELLANY
#define XK_LATIN1
#include <X11/keysymdef.h>

#include <utility>

#include "Platform/Desktop/HotKeys.hpp"

namespace zelvora::desktop::x11 {

namespace {

// Stored key code, keysym.
constexpr std::pair<std::uint32_t, std::uint32_t> kKeys[] = {
    {0, XK_a},          {1, XK_s},           {2, XK_d},           {3, XK_f},          {4, XK_h},
    {5, XK_g},          {6, XK_z},           {7, XK_x},           {8, XK_c},          {9, XK_v},
    {11, XK_b},         {12, XK_q},          {13, XK_w},          {14, XK_e},         {15, XK_r},
    {16, XK_y},         {17, XK_t},          {18, XK_1},          {19, XK_2},         {20, XK_3},
    {21, XK_4},         {22, XK_6},          {23, XK_5},          {24, XK_equal},     {25, XK_9},
    {26, XK_7},         {27, XK_minus},      {28, XK_8},          {29, XK_0},         {30, XK_bracketright},
    {31, XK_o},         {32, XK_u},          {33, XK_bracketleft}, {34, XK_i},        {35, XK_p},
    {36, XK_Return},    {37, XK_l},          {38, XK_j},          {39, XK_apostrophe}, {40, XK_k},
    {41, XK_semicolon}, {42, XK_backslash},  {43, XK_comma},      {44, XK_slash},     {45, XK_n},
    {46, XK_m},         {47, XK_period},     {48, XK_Tab},        {49, XK_space},     {50, XK_grave},
    {51, XK_BackSpace}, {53, XK_Escape},     {55, XK_Super_L},    {56, XK_Shift_L},   {57, XK_Caps_Lock},
    {58, XK_Alt_L},     {59, XK_Control_L},  {76, XK_KP_Enter},   {96, XK_F5},        {97, XK_F6},
    {98, XK_F7},        {99, XK_F3},         {100, XK_F8},        {101, XK_F9},       {103, XK_F11},
    {105, XK_F13},      {107, XK_F14},       {109, XK_F10},       {111, XK_F12},      {113, XK_F15},
    {114, XK_Help},     {115, XK_Home},      {116, XK_Prior},     {117, XK_Delete},   {118, XK_F4},
    {119, XK_End},      {120, XK_F2},        {121, XK_Next},      {122, XK_F1},       {123, XK_Left},
    {124, XK_Right},    {125, XK_Down},      {126, XK_Up},
};

// Stored modifier bit, X modifier mask.
constexpr std::pair<std::uint32_t, std::uint16_t> kModifiers[] = {
    {HotKeyModifier::command, XModifier::mod4},
    {HotKeyModifier::shift, XModifier::shift},
    {HotKeyModifier::option, XModifier::mod1},
    {HotKeyModifier::control, XModifier::control},
};

struct PointerRow {
  PointerAction action;
  std::uint8_t button;        // presses and releases
  std::uint16_t heldButtons;  // motion: the first row whose buttons are all held wins
  std::uint32_t type;
  std::int64_t lineDelta;     // wheel steps: positive scrolls up
};

constexpr PointerRow kPointerEvents[] = {
    {PointerAction::press, 1, 0, InputEventType::leftMouseDown, 0},
    {PointerAction::release, 1, 0, InputEventType::leftMouseUp, 0},
    {PointerAction::press, 3, 0, InputEventType::rightMouseDown, 0},
    {PointerAction::release, 3, 0, InputEventType::rightMouseUp, 0},
    {PointerAction::press, 4, 0, InputEventType::scrollWheel, 1},
    {PointerAction::press, 5, 0, InputEventType::scrollWheel, -1},
    {PointerAction::motion, 0, XButtonState::left, InputEventType::leftMouseDragged, 0},
    {PointerAction::motion, 0, XButtonState::right, InputEventType::rightMouseDragged, 0},
    {PointerAction::motion, 0, 0, InputEventType::mouseMoved, 0},
};

const PointerRow* pointerRow(PointerAction action, std::uint8_t button, std::uint16_t buttonState) {
  for (const auto& row : kPointerEvents) {
    if (row.action != action) continue;
    if (action == PointerAction::motion ? (buttonState & row.heldButtons) == row.heldButtons : row.button == button) {
      return &row;
    }
  }
  return nullptr;
}

}  // namespace

std::optional<std::uint32_t> keysymForKeyCode(std::uint32_t keyCode) {
  for (const auto& [code, keysym] : kKeys) {
    if (code == keyCode) return keysym;
  }
  return std::nullopt;
}

std::optional<std::uint32_t> keyCodeForKeysym(std::uint32_t keysym) {
  for (const auto& [code, sym] : kKeys) {
    if (sym == keysym) return code;
  }
  return std::nullopt;
}

std::uint16_t xModifiersFor(std::uint32_t storedModifiers) {
  std::uint16_t mask = 0;
  for (const auto& [stored, x] : kModifiers) {
    if ((storedModifiers & stored) != 0) mask |= x;
  }
  return mask;
}

std::uint32_t storedModifiersFor(std::uint16_t xState) {
  std::uint32_t stored = 0;
  for (const auto& [bit, x] : kModifiers) {
    if ((xState & x) != 0) stored |= bit;
  }
  return stored;
}

std::uint16_t comparedModifiers(std::uint16_t xState) { return xModifiersFor(storedModifiersFor(xState)); }

std::vector<std::uint16_t> lockVariants(std::uint16_t modifiers, std::optional<std::uint16_t> numLockMask) {
  std::vector<std::uint16_t> variants{modifiers, static_cast<std::uint16_t>(modifiers | XModifier::capsLock)};
  if (numLockMask && *numLockMask != 0) {
    variants.push_back(modifiers | *numLockMask);
    variants.push_back(modifiers | *numLockMask | XModifier::capsLock);
  }
  return variants;
}

std::optional<InputEvent> pointerEventFor(PointerAction action, std::uint8_t button, std::uint16_t buttonState,
                                          Point location) {
  const PointerRow* row = pointerRow(action, button, buttonState);
  if (row == nullptr) return std::nullopt;
  InputEvent event{.type = row->type, .location = location};
  if (row->type == InputEventType::scrollWheel) {
    event.integerFields[InputEventField::scrollWheelEventDeltaAxis1] = row->lineDelta;
  }
  return event;
}

std::vector<std::uint8_t> buttonsWanted(std::uint64_t eventMask) {
  std::vector<std::uint8_t> buttons;
  for (const auto& row : kPointerEvents) {
    if (row.action == PointerAction::press && (eventMask & eventMaskBit(row.type)) != 0) buttons.push_back(row.button);
  }
  return buttons;
}

}  // namespace zelvora::desktop::x11
