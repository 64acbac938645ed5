// The element tree's "AXManualAccessibility" switch: switched on for a search, given back when no
// search runs and no handle is held, never touched where someone else switched it on; and picks
// cancelled at each of their checkpoints.
#include <gtest/gtest.h>

#include "PinSystem/tests/ElementTreeDesk.hpp"

namespace zelvora::testing {
namespace {

using desktop::AXValue;
using desktop::ElementRef;

const std::vector<AXValue> kOn{true};
const std::vector<AXValue> kOnOff{true, false};

// A window with a group holding a button: a pick at kButton offers three candidates.
struct PickScene {
  explicit PickScene(ElementTreeDesk& desk, std::int32_t pid = kNotesPID) {
    auto [appWindow, element] = desk.openWindow(pid, {100, 100, 400, 300});
    window = appWindow;
    desk.add(desk.add(element, "AXGroup", {110, 110, 200, 200}), "AXButton", {120, 120, 50, 50});
  }
  static constexpr Point kButton{130, 130};
  AppWindow window{0, 0, std::nullopt, "", std::nullopt, {}, false};
};

// A window too small for any of its twenty nested elements to be offered: a long pick that
// leaves no handle.
AppWindow openBarrenWindow(ElementTreeDesk& desk) {
  auto [window, level] = desk.openWindow(kNotesPID, {100, 100, 10, 10});
  for (int i = 0; i < 20; ++i) level = desk.add(level, "AXGroup", {100, 100, 10, 10});
  return window;
}

class ElementTreeSwitchTest : public ::testing::Test, protected ElementTreeDesk {};

TEST_F(ElementTreeSwitchTest, SwitchThatAlreadyReadsTrueIsNeverWritten) {
  const PickScene scene(*this);
  sim.setElementAttribute(sim.applicationElement(kNotesPID), "AXManualAccessibility", true);

  releaseAll(pick(PickScene::kButton, scene.window));
  runInTest(env, tree.relinquishUnused());
  releaseAll(pick(PickScene::kButton, scene.window));
  runInTest(env, tree.relinquishUnused());

  EXPECT_TRUE(switchWrites(kNotesPID).empty());
}

TEST_F(ElementTreeSwitchTest, SwitchGoesOffOnlyWhenNoHandleOfItsApplicationIsHeld) {
  const PickScene notes(*this, kNotesPID);
  const PickScene mail(*this, kMailPID);

  const auto first = pick(PickScene::kButton, notes.window);
  const auto second = pick(PickScene::kButton, notes.window);
  EXPECT_EQ(switchWrites(kNotesPID), kOn) << "switched on once, at the first search";

  runInTest(env, tree.relinquishUnused());
  releaseAll(first);
  EXPECT_EQ(switchWrites(kNotesPID), kOn) << "handles are held; releasing gives nothing back";

  const auto mailPicked = pick(PickScene::kButton, mail.window);
  releaseAll(second);
  runInTest(env, tree.relinquishUnused());
  EXPECT_EQ(switchWrites(kNotesPID), kOnOff);
  EXPECT_EQ(switchWrites(kMailPID), kOn) << "Mail's handles keep Mail's switch on";
  EXPECT_EQ(sim.copyAttributeValue(sim.applicationElement(kNotesPID), "AXManualAccessibility").value(), AXValue(false));

  runInTest(env, tree.relinquishUnused());
  EXPECT_EQ(switchWrites(kNotesPID), kOnOff) << "given back once";

  releaseAll(pick(PickScene::kButton, notes.window));
  EXPECT_EQ(switchWrites(kNotesPID), (std::vector<AXValue>{true, false, true})) << "examined afresh";
  releaseAll(mailPicked);
}

TEST_F(ElementTreeSwitchTest, SwitchThatDidNotTakeEffectIsStillGivenBack) {
  const PickScene scene(*this);
  picking.makeWritesIneffective(sim.applicationElement(kNotesPID), "AXManualAccessibility",
                                desktop::AXError::attributeUnsupported);

  releaseAll(pick(PickScene::kButton, scene.window));
  releaseAll(pick(PickScene::kButton, scene.window));
  runInTest(env, tree.relinquishUnused());

  EXPECT_EQ(switchWrites(kNotesPID), kOnOff);
}

TEST_F(ElementTreeSwitchTest, GiveBackDuringAPickWaitsForThePickToEnd) {
  const AppWindow window = openBarrenWindow(*this);
  picking.onRead(2, [this] { startGiveBack(); });

  const auto running = startPick({105, 105}, window);
  env.runUntilIdle();

  ASSERT_TRUE(running.answer->has_value());
  EXPECT_TRUE((*running.answer)->empty());
  EXPECT_EQ(switchCalls, (std::vector<SwitchCall>{{kNotesPID, true, 0, 0}, {kNotesPID, false, 0, 1}}))
      << "the give-back finished first and only marked the application; the pick's end switched it off";
}

TEST_F(ElementTreeSwitchTest, PickEndingWhileHandlesAreHeldLeavesTheSwitchOnUntilTheyAreReleased) {
  const PickScene scene(*this);
  const AppWindow barren = openBarrenWindow(*this);
  const auto held = pick(PickScene::kButton, scene.window);

  for (const bool releasedDuringThePick : {false, true}) {
    const std::size_t start = picking.accessibilityReads();
    picking.onRead(start + 2, [this] { startGiveBack(); });
    if (releasedDuringThePick) {
      picking.onRead(start + 12, [this, held] {
        for (const auto& candidate : held) {
          runtime::TaskBody release = [this, handle = candidate.handle]() -> runtime::Async<void> {
            co_await tree.release(handle);
          };
          runtime::spawn(env, env.mainActor(), "release", std::move(release));
        }
      });
    }
    EXPECT_TRUE(pick({105, 105}, barren).empty());
    EXPECT_EQ(switchWrites(kNotesPID), releasedDuringThePick ? kOnOff : kOn)
        << (releasedDuringThePick ? "released during the pick" : "handles held");
  }
}

TEST_F(ElementTreeSwitchTest, WithoutAGiveBackAPickLeavesTheSwitchOn) {
  const AppWindow window = openBarrenWindow(*this);

  EXPECT_TRUE(pick({105, 105}, window).empty());

  EXPECT_EQ(switchCalls, (std::vector<SwitchCall>{{kNotesPID, true, 0, 0}}));
}

TEST_F(ElementTreeSwitchTest, WithTwoPicksRunningTheSwitchGoesOffWhenTheSecondEnds) {
  const AppWindow window = openBarrenWindow(*this);
  picking.onRead(10, [this] { startGiveBack(); });

  const auto first = startPick({105, 105}, window);
  const auto second = startPick({105, 105}, window);
  env.runUntilIdle();

  ASSERT_TRUE(first.answer->has_value());
  ASSERT_TRUE(second.answer->has_value());
  EXPECT_EQ(switchCalls, (std::vector<SwitchCall>{{kNotesPID, true, 0, 0}, {kNotesPID, false, 1, 1}}));
}

TEST_F(ElementTreeSwitchTest, CancelledPickMarksItsApplicationForTheOtherPickToGiveBack) {
  const AppWindow window = openBarrenWindow(*this);
  auto first = std::make_shared<RunningPick>();
  picking.onRead(10, [first] { first->task.cancel(); });

  *first = startPick({105, 105}, window);
  const auto second = startPick({105, 105}, window);
  env.runUntilIdle();

  EXPECT_EQ(switchCalls, (std::vector<SwitchCall>{{kNotesPID, true, 0, 0}, {kNotesPID, false, 1, 0}}));
}

TEST(ElementTreeCancellation, CancelledPickAnswersNothingAndKeepsNoHandleAtEveryCheckpoint) {
  std::size_t readsOfAPick = 0;
  {
    ElementTreeDesk desk;
    const PickScene scene(desk);
    ASSERT_EQ(desk.pick(PickScene::kButton, scene.window).size(), 3u);
    readsOfAPick = desk.picking.accessibilityReads();
  }
  ASSERT_GT(readsOfAPick, 10u);

  for (std::size_t cancelAt = 0; cancelAt <= readsOfAPick; ++cancelAt) {
    ElementTreeDesk desk;
    const PickScene scene(desk);
    auto running = std::make_shared<ElementTreeDesk::RunningPick>();
    if (cancelAt > 0) desk.picking.onRead(cancelAt, [running] { running->task.cancel(); });

    *running = desk.startPick(PickScene::kButton, scene.window);
    if (cancelAt == 0) running->task.cancel();
    desk.env.runUntilIdle();

    ASSERT_TRUE(running->answer->has_value()) << "cancelled at read " << cancelAt;
    EXPECT_TRUE((*running->answer)->empty()) << "cancelled at read " << cancelAt;
    EXPECT_EQ(desk.tree.heldHandleCount(), 0u) << "cancelled at read " << cancelAt;
    if (cancelAt == 0) {
      EXPECT_EQ(desk.picking.accessibilityReads(), 0u) << "cancelled before it began";
      EXPECT_TRUE(desk.switchWrites(kNotesPID).empty()) << "cancelled before it began";
    } else {
      EXPECT_EQ(desk.switchWrites(kNotesPID), kOnOff) << "cancelled at read " << cancelAt << ": given back at its end";
    }
  }
}

}  // namespace
}  // namespace zelvora::testing
