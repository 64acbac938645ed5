#include <gtest/gtest.h>

#include "PinUI/ClickThroughMonitor.hpp"
#include "Platform/UI/testing/UiTestEnvironment.hpp"

using namespace std::chrono_literals;
using namespace zelvora;
using namespace zelvora::ui;
using zelvora::ui::testing::UiTestEnvironment;

TEST(ClickThroughSample, OptionCountsOnlyWithoutControlOrCommand) {
  using namespace ModifierFlag;
  struct Case {
    std::uint32_t flags;
    bool optionHeld;
  };
  const std::vector<Case> cases{
      {option, true},           {option | shift, true},   {option | capsLock, true}, {option | command, false},
      {option | control, false}, {0, false},              {shift, false},            {option | function, true},
  };
  for (const auto& c : cases) EXPECT_EQ(ClickThroughSample::isOptionHeld(c.flags), c.optionHeld) << c.flags;

  ui::testing::FakePointer pointer;
  pointer.setLocation({12, 34});
  pointer.setModifierFlags(option | shift);
  pointer.setPressedButtons(0b100);  // a third button counts too
  EXPECT_EQ(ClickThroughSample::read(pointer), (ClickThroughSample{true, {12, 34}, true}));
}

TEST(ClickThroughPeekState, PeeksWithOptionOverThePinAndStaysWhileThePinIsInUse) {
  struct Case {
    const char* name;
    ClickThroughPeekState before;
    ClickThroughPeekState::Inputs inputs;
    bool changed;
    bool peekingAfter;
  };
  const ClickThroughPeekState off{false, false};
  const ClickThroughPeekState offButPeeking{false, true};
  const ClickThroughPeekState idle{true, false};
  const ClickThroughPeekState peeking{true, true};
  const std::vector<Case> cases{
      {"off: nothing starts", off, {.optionHeld = true, .pointerInPin = true, .pointerInPinOrToolbar = true}, false,
       false},
      {"off clears a peek without reporting it", offButPeeking, {.optionHeld = true, .pointerInPin = true}, false,
       false},
      {"Option over the pin starts", idle, {.optionHeld = true, .pointerInPin = true, .pointerInPinOrToolbar = true},
       true, true},
      {"Option with a button down does not", idle,
       {.optionHeld = true, .pointerInPin = true, .pointerInPinOrToolbar = true, .mouseButtonPressed = true}, false,
       false},
      {"Option over the toolbar only does not", idle, {.optionHeld = true, .pointerInPinOrToolbar = true}, false,
       false},
      {"over the pin without Option does not", idle, {.pointerInPin = true, .pointerInPinOrToolbar = true}, false,
       false},
      {"Option released, pointer on the toolbar: stays", peeking, {.pointerInPinOrToolbar = true}, false, true},
      {"Option held away from the pin: stays", peeking, {.optionHeld = true}, false, true},
      {"menu open or dragging: stays", peeking, {.isInteracting = true}, false, true},
      {"a button held away from the pin: stays", peeking, {.mouseButtonPressed = true}, false, true},
      {"off both, nothing held: drops", peeking, {}, true, false},
  };
  for (const auto& c : cases) {
    auto state = c.before;
    EXPECT_EQ(state.update(c.inputs), c.changed) << c.name;
    EXPECT_EQ(state.isTemporarilyInteractive, c.peekingAfter) << c.name;
    EXPECT_EQ(state.isEnabled, c.before.isEnabled) << c.name;
  }
}

TEST(ClickThroughPeekState, ReleasingTheButtonWithOptionHeldStartsAPeekThatOutlivesOption) {
  ClickThroughPeekState state{true, false};
  EXPECT_TRUE(state.ignoresMouseEvents());
  const ClickThroughPeekState::Inputs pressed{.optionHeld = true, .pointerInPin = true, .pointerInPinOrToolbar = true,
                                              .mouseButtonPressed = true};
  EXPECT_FALSE(state.update(pressed));
  auto released = pressed;
  released.mouseButtonPressed = false;
  EXPECT_TRUE(state.update(released));
  EXPECT_FALSE(state.ignoresMouseEvents());
  EXPECT_FALSE(state.update({.pointerInPinOrToolbar = true})) << "Option let go on the toolbar";
  EXPECT_TRUE(state.update({})) << "first sample off both";
  EXPECT_TRUE(state.ignoresMouseEvents());
}

namespace {

struct MonitorFixture {
  UiTestEnvironment test;
  std::shared_ptr<ClickThroughMonitor> monitor = ClickThroughMonitor::make(test.ui());
  std::vector<std::pair<std::string, ClickThroughSample>> heard;

  ClickThroughMonitor::Tick recorder(std::string name) {
    return [this, name](const ClickThroughSample& sample) { heard.emplace_back(name, sample); };
  }
  std::vector<std::string> names() const {
    std::vector<std::string> result;
    for (const auto& [name, sample] : heard) result.push_back(name);
    std::sort(result.begin(), result.end());
    return result;
  }
};

}  // namespace

TEST(ClickThroughMonitor, RunsItsTimerOnlyWhileATargetIsRegistered) {
  MonitorFixture f;
  EXPECT_EQ(f.monitor->timer(), nullptr);
  auto first = std::make_shared<int>(1);
  auto second = std::make_shared<int>(2);
  f.monitor->registerTarget(first, f.recorder("first"));
  const auto timer = f.monitor->timer();
  ASSERT_NE(timer, nullptr);
  EXPECT_EQ(timer->options().interval, 60ms);
  EXPECT_EQ(timer->options().tolerance, 20ms);
  EXPECT_TRUE(timer->options().repeats);
  EXPECT_EQ(timer->options().mode, RunLoopMode::defaultMode);

  f.monitor->registerTarget(second, f.recorder("second"));
  f.monitor->registerTarget(first, f.recorder("first again"));
  EXPECT_EQ(f.monitor->timer(), timer) << "one timer for all targets";
  EXPECT_EQ(f.monitor->entryCount(), 2u) << "registering again replaces the entry";

  f.test.pointer().setLocation({300, 400});
  f.test.pointer().setModifierFlags(ModifierFlag::option);
  f.test.advance(59ms);
  EXPECT_TRUE(f.heard.empty());
  f.test.advance(1ms);
  EXPECT_EQ(f.names(), (std::vector<std::string>{"first again", "second"}));
  EXPECT_EQ(f.heard[0].second, f.heard[1].second) << "one sample for every entry";
  EXPECT_EQ(f.heard[0].second, (ClickThroughSample{true, {300, 400}, false}));

  f.monitor->unregister(first.get());
  EXPECT_EQ(f.monitor->timer(), timer);
  f.monitor->unregister(second.get());
  EXPECT_EQ(f.monitor->timer(), nullptr);
  EXPECT_FALSE(timer->isValid());
  f.heard.clear();
  f.test.advance(1s);
  EXPECT_TRUE(f.heard.empty());
}

TEST(ClickThroughMonitor, DropsATargetReleasedWithoutUnregisteringAtTheNextPoll) {
  MonitorFixture f;
  auto kept = std::make_shared<int>(1);
  auto released = std::make_shared<int>(2);
  f.monitor->registerTarget(kept, f.recorder("kept"));
  f.monitor->registerTarget(released, f.recorder("released"));
  released.reset();
  f.test.advance(60ms);
  EXPECT_EQ(f.names(), (std::vector<std::string>{"kept"}));
  EXPECT_EQ(f.monitor->entryCount(), 1u);

  const auto timer = f.monitor->timer();
  kept.reset();
  EXPECT_NE(f.monitor->timer(), nullptr) << "nothing notices before the poll";
  f.test.advance(60ms);
  EXPECT_EQ(f.monitor->timer(), nullptr) << "the last target gone stops the timer in that poll";
  EXPECT_FALSE(timer->isValid());
  EXPECT_EQ(f.heard.size(), 1u);
}

TEST(ClickThroughMonitor, WaitsOutAPopUpMenuAndPollsOnceWhenItCloses) {
  MonitorFixture f;
  auto target = std::make_shared<int>(1);
  f.monitor->registerTarget(target, f.recorder("pin"));
  f.test.drivers().onNextMenu([&](MenuSession&, ui::testing::SessionClock& clock) {
    clock.advance(500ms);
    EXPECT_TRUE(f.heard.empty()) << "no poll inside the menu";
  });
  f.test.ui().menus().popUp(std::make_shared<Menu>(), nullptr, {10, 10}, nullptr);
  f.test.runUntilIdle();
  EXPECT_EQ(f.heard.size(), 1u) << "one poll after the menu";
}

TEST(ClickThroughMonitor, ReleasingTheMonitorStopsItsTimer) {
  MonitorFixture f;
  auto target = std::make_shared<int>(1);
  f.monitor->registerTarget(target, f.recorder("pin"));
  const auto timer = f.monitor->timer();
  f.monitor.reset();
  EXPECT_FALSE(timer->isValid());
  f.test.advance(1s);
  EXPECT_TRUE(f.heard.empty());
}

TEST(ClickThroughMonitor, ATargetUnregisteredByAnEarlierTickDoesNotHearThatSample) {
  MonitorFixture f;
  auto first = std::make_shared<int>(1);
  auto second = std::make_shared<int>(2);
  int calls = 0;
  const auto unregisterOther = [&](const void* other) {
    return [&, other](const ClickThroughSample&) {
      ++calls;
      f.monitor->unregister(other);
    };
  };
  f.monitor->registerTarget(first, unregisterOther(second.get()));
  f.monitor->registerTarget(second, unregisterOther(first.get()));
  f.test.advance(60ms);
  EXPECT_EQ(calls, 1) << "whichever hears the sample first removes the other before its turn";
  EXPECT_EQ(f.monitor->entryCount(), 1u);
}
