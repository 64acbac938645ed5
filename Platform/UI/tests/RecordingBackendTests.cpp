#include <gtest/gtest.h>

#include "Platform/UI/testing/UiTestEnvironment.hpp"

using namespace std::chrono_literals;
using namespace zelvora;
using namespace zelvora::ui;
using namespace zelvora::ui::testing;

TEST(RecordingBackend, AScenarioRecordsExactlyTheModelsChangesInOrder) {
  UiTestEnvironment test;
  auto& server = test.ui().windows();
  const auto style = UiTestEnvironment::panelStyle();
  auto pin = server.makeWindow({100, 100, 300, 200}, style);
  auto badge = server.makeWindow({100, 278, 22, 22}, style);
  pin->orderFront();
  pin->setFrameOrigin({120, 100});
  badge->orderFront();
  pin->addChildWindow(badge);
  pin->setFrameOrigin({130, 110});
  badge->close();
  pin->close();
  badge->setFrameOrigin({0, 0});
  pin->orderFront();

  const auto p = pin->windowNumber();
  const auto b = badge->windowNumber();
  const std::vector<BackendEntry> expected{
      WindowCreated{p, style},
      WindowCreated{b, style},
      OrderChanged{{p}},
      FrameSet{p, {120, 100, 300, 200}},
      OrderChanged{{p, b}},
      ChildAdded{p, b},
      FrameSet{p, {130, 110, 300, 200}},
      ChildRemoved{p, b},
      OrderChanged{{p}},
      WindowClosed{b},
      OrderChanged{{}},
      WindowClosed{p},
  };
  EXPECT_EQ(test.backend().entries(), expected);
  EXPECT_TRUE(test.backend().violations().empty());
}

TEST(RecordingBackend, AnAnimationIsBracketedAndSettlesWithItsFinalFrame) {
  UiTestEnvironment test;
  auto window = test.showWindow({0, 0, 10, 10});
  test.backend().clear();
  window->animateFrame({100, 0, 10, 10}, 200ms, CubicBezier::linear());
  test.advance(200ms);
  const auto n = window->windowNumber();
  EXPECT_EQ(test.backend().entries(),
            (std::vector<BackendEntry>{AnimationStarted{n}, AnimationEnded{n}, FrameSet{n, {100, 0, 10, 10}}}));
}

TEST(RecordingBackend, BeepsAndHapticsReachTheBackendInOrder) {
  UiTestEnvironment test;
  test.ui().beep();
  test.ui().performHapticFeedback(HapticPattern::alignment);
  test.ui().performHapticFeedback();
  EXPECT_EQ(test.backend().entries(),
            (std::vector<BackendEntry>{Beeped{}, HapticPerformed{HapticPattern::alignment},
                                       HapticPerformed{HapticPattern::generic}}));
}
