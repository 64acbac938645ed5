#include <gtest/gtest.h>

#include "Platform/Desktop/sim/Sim.hpp"
#include "Platform/Desktop/testing/SimFaults.hpp"
#include "Platform/Desktop/testing/SimInputFaults.hpp"
#include "Platform/Runtime/testing/TestEnv.hpp"

namespace zelvora::desktop {

// Readable failures.
void PrintTo(const SimInputOutcome& outcome, std::ostream* out) {
  *out << "{type " << outcome.event.type << " at (" << outcome.event.location.x << ", " << outcome.event.location.y
       << "), fate " << static_cast<int>(outcome.fate) << ", pid " << outcome.pid.value_or(-1) << "}";
}

namespace {

constexpr std::int32_t kOwnPID = 1;
constexpr std::int32_t kNotes = 10;
constexpr std::int32_t kMail = 20;
constexpr std::uint32_t kSignature = 0x5A4C5652;

class SimInputTest : public ::testing::Test {
 protected:
  SimInputTest() {
    sim.addDisplay({.bounds = {0, 0, 1440, 900}, .menuBarHeight = 25, .dockHeight = 70});
    sim.addApp({.pid = kNotes, .bundleID = "com.example.notes", .name = "Notes"});
    sim.addApp({.pid = kMail, .bundleID = "com.example.mail", .name = "Mail"});
    notesWindow = sim.openWindow({.owner = kNotes, .bounds = {100, 100, 400, 300}});
    sim.openWindow({.owner = kMail, .bounds = {600, 100, 400, 300}});
    sim.activateApp(kMail);
  }

  static InputEvent mouseMovedTo(Point point) { return InputEvent{.type = InputEventType::mouseMoved, .location = point}; }

  TapID makeTap(std::uint64_t mask, TapCallback callback) {
    const auto tap = sim.createTap(TapLocation::session, TapPlacement::headInsert, TapOptions::active, mask,
                                   std::move(callback));
    EXPECT_TRUE(tap.has_value());
    sim.attachTap(*tap, env.mainActor());
    return *tap;
  }

  runtime::TestEnv env;
  Sim sim{kOwnPID};
  SimFaults faults{sim};
  SimInputFaults input{sim};
  WindowNumber notesWindow = 0;
};

TEST_F(SimInputTest, EventsPassTheTapsOnTheirExecutorThenReachTheApplicationUnderThem) {
  std::vector<std::string> seen;
  makeTap(eventMaskBit(InputEventType::mouseMoved), [&](std::uint32_t, const InputEvent& event) {
    seen.push_back("back");
    return std::optional<InputEvent>(event);
  });
  makeTap(eventMaskBit(InputEventType::mouseMoved), [&](std::uint32_t, const InputEvent& event) {
    seen.push_back("front");
    InputEvent moved = event;
    moved.location = {700, 200};  // a tap may change the event it passes on
    return std::optional<InputEvent>(moved);
  });

  sim.postInputEvent(mouseMovedTo({150, 150}));
  EXPECT_TRUE(seen.empty()) << "taps run on their executor, never inside the post";
  env.runUntilIdle();

  EXPECT_EQ(seen, (std::vector<std::string>{"front", "back"}));
  EXPECT_EQ(sim.inputOutcomes(),
            std::vector<SimInputOutcome>({{mouseMovedTo({700, 200}), SimInputFate::delivered, kMail}}));
}

TEST_F(SimInputTest, ADroppedEventReachesNoApplicationAndTapsSeeOnlyWhatTheyAskFor) {
  int calls = 0;
  const TapID tap = makeTap(eventMaskBit(InputEventType::mouseMoved), [&](std::uint32_t, const InputEvent&) {
    ++calls;
    return std::optional<InputEvent>();
  });
  const InputEvent rightClick{.type = InputEventType::rightMouseDown, .location = {150, 150}};
  sim.postInputEvent(mouseMovedTo({150, 150}));
  sim.postInputEvent(rightClick);
  env.runUntilIdle();
  EXPECT_EQ(calls, 1);

  sim.enableTap(tap, false);
  sim.postInputEvent(mouseMovedTo({10, 500}));  // over the bare desktop
  env.runUntilIdle();
  EXPECT_EQ(calls, 1);

  // The right click passes no tap, so its fate is decided first.
  EXPECT_EQ(sim.inputOutcomes(), std::vector<SimInputOutcome>({
                                     {rightClick, SimInputFate::delivered, kNotes},
                                     {mouseMovedTo({150, 150}), SimInputFate::dropped, std::nullopt},
                                     {mouseMovedTo({10, 500}), SimInputFate::delivered, std::nullopt},
                                 }));
}

TEST_F(SimInputTest, RefusedTapsAndInvalidatedTapsSeeNothing) {
  input.refuseEventTaps(true);
  EXPECT_FALSE(sim.createTap(TapLocation::session, TapPlacement::headInsert, TapOptions::active, 0x20,
                             [](std::uint32_t, const InputEvent& e) { return std::optional<InputEvent>(e); }));
  input.refuseEventTaps(false);
  int calls = 0;
  const TapID tap = makeTap(0x20, [&](std::uint32_t, const InputEvent&) {
    ++calls;
    return std::optional<InputEvent>();
  });
  sim.postInputEvent(mouseMovedTo({150, 150}));  // on its way when the tap ends
  sim.invalidateTap(tap);
  env.runUntilIdle();

  EXPECT_EQ(calls, 0);
  EXPECT_EQ(input.tapRequests().size(), 2u);
  EXPECT_FALSE(input.tapRequests()[0].tap.has_value());
  EXPECT_TRUE(input.liveTaps().empty());
  EXPECT_EQ(input.tapInvalidations(), 1u);
  EXPECT_EQ(sim.inputOutcomes().back().fate, SimInputFate::delivered);
}

TEST_F(SimInputTest, ADisabledTapIsToldAndEventsPassItUnseen) {
  std::vector<std::uint32_t> types;
  const TapID tap = makeTap(0x20, [&](std::uint32_t type, const InputEvent& event) {
    types.push_back(type);
    return std::optional<InputEvent>(event);
  });
  sim.disableTap(tap, InputEventType::tapDisabledByTimeout);
  sim.postInputEvent(mouseMovedTo({150, 150}));
  env.runUntilIdle();

  EXPECT_EQ(types, std::vector<std::uint32_t>{InputEventType::tapDisabledByTimeout});
  EXPECT_FALSE(input.liveTaps().at(0).isEnabled);
}

TEST_F(SimInputTest, HotKeyPressesGoToTheHandlersThenToTheFrontmostApplication) {
  std::vector<std::string> calls;
  sim.installPressHandler(env.mainActor(), [&](const HotKeyPress&) {
    calls.push_back("older");
    return kHotKeyNoError;
  });
  sim.installPressHandler(env.mainActor(), [&](const HotKeyPress& press) {
    calls.push_back("newer");
    return press.identifier->id == 7 ? kHotKeyNoError : kEventNotHandled;
  });
  const std::uint32_t id = sim.takeHotKeyID();
  EXPECT_EQ(id, 1u);
  EXPECT_EQ(sim.takeHotKeyID(), 2u);
  const auto answer = sim.registerHotKey(35, HotKeyModifier::command, {kSignature, 7});
  ASSERT_EQ(answer.status, kHotKeyNoError);
  ASSERT_TRUE(answer.ref.has_value());
  EXPECT_EQ(sim.registerHotKey(35, HotKeyModifier::command, {kSignature, 8}).status, kHotKeyExists);
  ASSERT_TRUE(sim.registerHotKey(36, 0, {kSignature, 9}).ref.has_value());
  input.holdHotKeyElsewhere(kNotes, 3, HotKeyModifier::control);

  sim.pressKey(35, HotKeyModifier::command);
  env.runUntilIdle();
  sim.pressKey(36, 0);
  env.runUntilIdle();
  sim.pressKey(3, HotKeyModifier::control);
  sim.pressKey(4, 0);
  env.runUntilIdle();

  EXPECT_EQ(calls, (std::vector<std::string>{"newer", "newer", "older"}));
  const auto outcomes = sim.inputOutcomes();
  ASSERT_EQ(outcomes.size(), 4u);
  EXPECT_EQ(outcomes[0].fate, SimInputFate::handledAsHotKey);
  EXPECT_EQ(outcomes[1].fate, SimInputFate::handledAsHotKey);  // the older callback took it
  EXPECT_EQ(outcomes[2].fate, SimInputFate::takenByHotKey);
  EXPECT_EQ(outcomes[2].pid, kNotes);
  EXPECT_EQ(outcomes[3].fate, SimInputFate::delivered);
  EXPECT_EQ(outcomes[3].pid, kMail);
  EXPECT_EQ(outcomes[3].event.keyCode, 4u);

  EXPECT_EQ(sim.unregisterHotKey(*answer.ref), kHotKeyNoError);
  sim.pressKey(35, HotKeyModifier::command);
  env.runUntilIdle();
  EXPECT_EQ(sim.inputOutcomes().back().fate, SimInputFate::delivered);
  EXPECT_EQ(input.hotKeyUnregistrations(), 1u);
}

TEST_F(SimInputTest, TheDockStripAndTheHitTestBelongToTheDockUntilItQuits) {
  const ElementRef button = sim.addElement(
      *sim.windowElement(notesWindow), {.role = "AXButton", .attributes = {{"AXPosition", Point{120, 120}},
                                                                          {"AXSize", Size{50, 20}}}});
  EXPECT_EQ(sim.elementAtPosition({130, 125}), button);
  EXPECT_EQ(sim.elementAtPosition({300, 300}), *sim.windowElement(notesWindow));
  EXPECT_FALSE(sim.elementAtPosition({50, 500}).has_value());

  sim.startDock(40);
  const auto dock = sim.elementAtPosition({700, 870});
  ASSERT_TRUE(dock.has_value());
  EXPECT_EQ(sim.processID(*dock), 40);
  EXPECT_EQ(sim.runningApplications("com.apple.dock").size(), 1u);

  std::vector<std::int32_t> terminated;
  auto subscription = sim.observeTerminationsOnPostingThread([&](RunningApplication app) { terminated.push_back(app.pid); });
  sim.quitApp(40);
  EXPECT_EQ(terminated, std::vector<std::int32_t>{40}) << "told before quitApp returns";
  EXPECT_TRUE(sim.runningApplications("com.apple.dock").empty());
  sim.startDock(41);
  EXPECT_EQ(sim.runningApplications("com.apple.dock").at(0).pid, 41);
  EXPECT_EQ(input.bundleLookups("com.apple.dock"), 3u);

  const auto screens = sim.screens();
  ASSERT_EQ(screens.size(), 1u);
  EXPECT_EQ(screens[0].frame, Rect(0, 0, 1440, 900));
  EXPECT_EQ(screens[0].visibleFrame, Rect(0, 70, 1440, 805));
}

}  // namespace
}  // namespace zelvora::desktop
