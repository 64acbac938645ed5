#include "PinCore/AppWindow.hpp"
#include "PinCore/ElementCandidate.hpp"
#include "PinCore/HotkeyError.hpp"
#include "PinCore/StageSlot.hpp"

#include <gtest/gtest.h>

namespace zelvora {
namespace {

TEST(AppWindowTests, desktopWidgetsAreRecognisedByBundleUnlessToldOtherwise) {
  struct Case {
    std::optional<std::string> bundleID;
    std::optional<bool> isDesktopWidget;
    bool expected;
  };
  const Case cases[] = {
      {"com.apple.notificationcenterui", std::nullopt, true},
      {std::nullopt, std::nullopt, false},
      {"com.example.editor", std::nullopt, false},
      {"com.apple.notificationcenterui", false, false},
      {"com.example.editor", true, true},
  };
  for (const Case& test : cases) {
    const AppWindow window(7, 42, test.bundleID, "App", std::nullopt, Rect(0, 0, 10, 10), true, test.isDesktopWidget);
    EXPECT_EQ(window.isDesktopWidget, test.expected) << test.bundleID.value_or("(none)");
  }
}

TEST(StageSlotTests, holdsAWindowWithinOnePointOfItsFrame) {
  const StageSlot slot{3, Rect(100, 200, 800, 600)};
  EXPECT_EQ(slot.windowOrigin(), (Point{100, 200}));
  struct Case {
    Rect window;
    bool held;
  };
  const Case cases[] = {
      {{100, 200, 800, 600}, true},  {{99, 200, 801, 600}, true},  {{100, 199, 800, 601}, true},
      {{100, 200, 801, 600}, true},  {{100, 200, 800, 601}, true}, {{99, 199, 802, 602}, true},
      {{98.5, 200, 801.5, 600}, false}, {{100, 200, 801.5, 600}, false}, {{100, 200, 800, 601.5}, false},
      {{100, 198.5, 800, 600}, false},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(slot.holds(test.window), test.held)
        << test.window.origin.x << ", " << test.window.origin.y << ", " << test.window.size.width << ", "
        << test.window.size.height;
  }
}

TEST(PortErrorTests, hotkeyErrorsCompareCaseAndPayload) {
  const Hotkey hotkey{35, Hotkey::Modifiers::command};
  EXPECT_EQ((HotkeyError{HotkeyError::Occupied{hotkey}}), (HotkeyError{HotkeyError::Occupied{hotkey}}));
  EXPECT_NE((HotkeyError{HotkeyError::Occupied{hotkey}}), (HotkeyError{HotkeyError::Unavailable{hotkey}}));
  EXPECT_NE((HotkeyError{HotkeyError::UsedByAction{HotkeyAction::startPicking}}),
            (HotkeyError{HotkeyError::UsedByAction{HotkeyAction::toggleAllPins}}));
}

TEST(ElementCandidateTests, equalityComparesHandleFingerprintAndFrame) {
  ElementFingerprint fingerprint;
  fingerprint.role = "AXButton";
  const ElementCandidate candidate{ElementHandle{1}, fingerprint, Rect(0, 0, 10, 10)};
  EXPECT_EQ(candidate, (ElementCandidate{ElementHandle{1}, fingerprint, Rect(10, 10, -10, -10)}));
  EXPECT_NE(candidate, (ElementCandidate{ElementHandle{2}, fingerprint, Rect(0, 0, 10, 10)}));
}

}  // namespace
}  // namespace zelvora
