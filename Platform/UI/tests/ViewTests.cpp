#include <gtest/gtest.h>

#include "Platform/UI/testing/UiTestEnvironment.hpp"

using namespace std::chrono_literals;
using namespace zelvora;
using namespace zelvora::ui;
using zelvora::ui::testing::CursorChanged;
using zelvora::ui::testing::UiTestEnvironment;

namespace {

class CountingLayout : public View {
 public:
  using View::View;
  int layouts = 0;
  void layout() override { ++layouts; }
};

}  // namespace

TEST(Views, LayoutRunsOncePerTurnAfterItWasAskedFor) {
  UiTestEnvironment test;
  auto window = test.showWindow({0, 0, 100, 100});
  auto root = std::make_shared<CountingLayout>();
  window->setContentView(root);
  test.runUntilIdle();
  const int before = root->layouts;
  root->setNeedsLayout();
  root->setNeedsLayout();
  root->setNeedsLayout();
  EXPECT_EQ(root->layouts, before) << "never inside the call";
  test.runUntilIdle();
  EXPECT_EQ(root->layouts, before + 1);
  test.runUntilIdle();
  EXPECT_EQ(root->layouts, before + 1);
}

TEST(Views, TheContentViewFollowsTheWindowsSizeAndSubviewsTheirMasks) {
  UiTestEnvironment test;
  auto window = test.showWindow({0, 0, 100, 100});
  auto root = std::make_shared<View>();
  window->setContentView(root);
  auto stretching = std::make_shared<View>(Rect{10, 10, 80, 20});
  stretching->setAutoresizingMask(AutoresizingMask::width | AutoresizingMask::minYMargin);
  auto fixed = std::make_shared<View>(Rect{10, 40, 20, 20});
  root->addSubview(stretching);
  root->addSubview(fixed);
  window->setFrame({0, 0, 200, 150});
  EXPECT_EQ(root->frame(), Rect(0, 0, 200, 150));
  EXPECT_EQ(stretching->frame(), Rect(10, 60, 180, 20));
  EXPECT_EQ(fixed->frame(), Rect(10, 40, 20, 20));
}

TEST(Views, RemovingAViewLeavesItsWindowAndGivesUpFirstResponder) {
  class Field : public View {
   public:
    bool acceptsFirstResponder() const override { return true; }
    bool isTextEditor() const override { return true; }
  };
  UiTestEnvironment test;
  auto window = test.showWindow({0, 0, 100, 100});
  auto root = std::make_shared<View>();
  window->setContentView(root);
  auto field = std::make_shared<Field>();
  root->addSubview(field);
  ASSERT_TRUE(window->makeFirstResponder(field));
  EXPECT_TRUE(window->isEditingText());
  field->removeFromSuperview();
  EXPECT_EQ(field->window(), nullptr);
  EXPECT_EQ(window->firstResponder(), nullptr);
  EXPECT_FALSE(window->makeFirstResponder(field)) << "a view of no window cannot take keys here";
  root->addSubview(root);
  EXPECT_TRUE(root->subviews().empty()) << "a view never contains itself";
}

TEST(Views, CursorRectsSetTheCursorAsThePointerMoves) {
  UiTestEnvironment test;
  auto window = test.showWindow({0, 0, 100, 100});
  auto root = std::make_shared<View>();
  window->setContentView(root);
  root->addCursorRect({0, 0, 50, 100}, CursorKind::openHand);
  test.moveMouse({10, 10});
  EXPECT_EQ(test.ui().cursor().current(), CursorKind::openHand);
  test.moveMouse({60, 10});
  EXPECT_EQ(test.ui().cursor().current(), CursorKind::arrow);
  test.ui().cursor().push(CursorKind::closedHand);
  test.ui().cursor().pop();
  test.ui().cursor().pop();
  EXPECT_EQ(test.ui().cursor().current(), CursorKind::arrow) << "the bottom of the stack stays";
  EXPECT_EQ(test.backend().entriesOf<CursorChanged>(),
            (std::vector<CursorChanged>{{CursorKind::openHand}, {CursorKind::arrow}, {CursorKind::closedHand},
                                        {CursorKind::arrow}}));
}

TEST(Screens, ChangesAreToldAndWindowsFindTheirScreen) {
  UiTestEnvironment test;
  int changes = 0;
  auto registration = test.ui().screens().observe([&] { ++changes; });
  auto window = test.showWindow({1500, 100, 100, 100});
  EXPECT_EQ(window->screen(), std::nullopt);
  test.ui().screens().setScreens(zelvora::ui::testing::twoScreens());
  test.ui().screens().setScreens(zelvora::ui::testing::twoScreens());
  EXPECT_EQ(changes, 1) << "only a real change is told";
  EXPECT_EQ(window->screen(), zelvora::ui::testing::secondScreen());
  EXPECT_EQ(test.ui().screens().primaryHeight(), 900);
  registration.cancel();
  test.ui().screens().setScreens({});
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(test.ui().screens().primary(), std::nullopt);
  EXPECT_EQ(test.ui().screens().primaryHeight(), 0);
}

TEST(Pasteboard, WritesWholeItemsAndCountsChanges) {
  UiTestEnvironment test;
  auto& pasteboard = test.ui().pasteboard();
  const auto start = pasteboard.changeCount();
  pasteboard.clearContents();
  EXPECT_FALSE(pasteboard.writeItems({}));
  EXPECT_TRUE(pasteboard.writeItems({PasteboardItem::text("pin"), {PasteboardType::png, {1, 2, 3}}}));
  EXPECT_EQ(pasteboard.string(), "pin");
  EXPECT_EQ(pasteboard.items().size(), 2u);
  EXPECT_EQ(pasteboard.changeCount(), start + 2);
}

// A clipboard another application may write to.
class SharedClipboard final : public SystemPasteboard {
 public:
  void write(const std::vector<PasteboardItem>& items) override {
    held = items;
    ++changes;
  }
  std::vector<PasteboardItem> read() const override { return held; }
  std::int64_t changeCount() const override { return changes; }
  std::vector<PasteboardItem> held;
  std::int64_t changes = 0;
};

TEST(Pasteboard, WritesThroughToTheSystemClipboardAndReadsWhatOthersPutThere) {
  SharedClipboard clipboard;
  Pasteboard pasteboard(&clipboard);
  pasteboard.clearContents();
  EXPECT_TRUE(pasteboard.writeItems({PasteboardItem::text("pin")}));
  EXPECT_EQ(clipboard.held, (std::vector<PasteboardItem>{PasteboardItem::text("pin")}));
  EXPECT_EQ(pasteboard.changeCount(), 2);

  // Another application copies: the pasteboard reads it, and its change count moved.
  clipboard.write({{PasteboardType::fileURL, {'f', 'i', 'l', 'e', ':', '/', '/', '/', 'a'}}});
  EXPECT_EQ(pasteboard.string(PasteboardType::fileURL), "file:///a");
  EXPECT_EQ(pasteboard.string(), "");
  EXPECT_EQ(pasteboard.changeCount(), 3);
  // Written items add to what is there.
  pasteboard.writeItems({PasteboardItem::text("b")});
  EXPECT_EQ(clipboard.held.size(), 2u);
}

TEST(UiTimers, ATimerMayInvalidateItselfAndADroppedTimerNeverFires) {
  UiTestEnvironment test;
  int ticks = 0;
  auto stopping = test.ui().scheduleTimer({100ms, {}, true, RunLoopMode::common}, [&](UiTimer& timer) {
    if (++ticks == 2) timer.invalidate();
  });
  int droppedTicks = 0;
  auto dropped = test.ui().scheduleTimer({100ms, {}, true, RunLoopMode::common}, [&](UiTimer&) { ++droppedTicks; });
  dropped.reset();
  test.advance(1s);
  EXPECT_EQ(ticks, 2);
  EXPECT_EQ(droppedTicks, 0);
  EXPECT_FALSE(stopping->isValid());
}
