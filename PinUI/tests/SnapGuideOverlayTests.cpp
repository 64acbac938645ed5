#include <gtest/gtest.h>

#include "PinUI/PinColors.hpp"
#include "PinUI/SnapGuideOverlay.hpp"
#include "Platform/UI/testing/UiTestEnvironment.hpp"

using namespace zelvora;
using namespace zelvora::ui;
using zelvora::ui::testing::UiTestEnvironment;
using Axis = Snapping::Guide::Axis;

namespace {

const Rect secondScreen{1440, 0, 1920, 1080};
const std::vector<Snapping::Guide> guides{{Axis::vertical, 1600, {100, 300}}, {Axis::horizontal, 500, {1500, 1900}}};

struct Fixture {
  UiTestEnvironment test{ui::testing::twoScreens()};
  SnapGuideOverlay overlay{test.ui()};

  std::size_t orderChanges() { return test.backend().entriesOf<ui::testing::OrderChanged>().size(); }
};

}  // namespace

TEST(SnapGuideOverlay, IsMadeAtTheFirstGuidesAsAnUncapturedMouseIgnoringPanelOverTheScreen) {
  Fixture f;
  f.overlay.show({}, secondScreen);
  EXPECT_EQ(f.overlay.panel(), nullptr) << "an empty list makes nothing";

  f.overlay.show(guides, secondScreen);
  const auto& panel = f.overlay.panel();
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->isVisible());
  EXPECT_EQ(panel->frame(), secondScreen);
  EXPECT_EQ(panel->level(), WindowLevel::aboveFloating);
  EXPECT_EQ(panel->sharingType(), SharingType::none);
  EXPECT_TRUE(panel->ignoresMouseEvents());
  EXPECT_FALSE(panel->isOpaque());
  EXPECT_FALSE(panel->hasShadow());
  EXPECT_FALSE(panel->canBecomeKey());
  EXPECT_FALSE(panel->isReleasedWhenClosed());
  EXPECT_EQ(panel->collectionBehavior(), CollectionBehavior::overlay);
  EXPECT_EQ(panel->contentView(), f.overlay.view());
  EXPECT_EQ(f.test.ui().windows().windowForPointer({1600, 200}), nullptr) << "clicks pass through";
}

TEST(SnapGuideOverlay, RedrawsAndOrdersOnlyWhenSomethingChanged) {
  Fixture f;
  f.overlay.show(guides, secondScreen);
  const auto window = f.overlay.panel()->windowNumber();
  const auto drawn = f.test.backend().needsDisplayCount(window);
  const auto ordered = f.orderChanges();

  f.overlay.show(guides, secondScreen);
  EXPECT_EQ(f.test.backend().needsDisplayCount(window), drawn) << "the same list does not redraw";
  EXPECT_EQ(f.orderChanges(), ordered) << "a visible panel is not ordered again";

  f.overlay.show({guides.front()}, secondScreen);
  EXPECT_EQ(f.test.backend().needsDisplayCount(window), drawn + 1);

  f.overlay.show({}, secondScreen);
  EXPECT_FALSE(f.overlay.panel()->isVisible());
  EXPECT_TRUE(f.overlay.view()->guides.empty());
  const auto afterHide = f.orderChanges();
  f.overlay.show({}, secondScreen);
  EXPECT_EQ(f.orderChanges(), afterHide) << "an empty list twice orders out once";

  f.overlay.show(guides, {0, 0, 1440, 900});
  EXPECT_TRUE(f.overlay.panel()->isVisible()) << "shown again, on the other screen";
  EXPECT_EQ(f.overlay.panel()->frame(), Rect(0, 0, 1440, 900));
  EXPECT_EQ(f.overlay.view()->origin, Point(0, 0));
}

TEST(SnapGuideOverlay, DrawsOneAccentPathOfSegmentsRelativeToThePanelsOriginOnWholePixels) {
  Fixture f;
  f.overlay.show(guides, secondScreen);
  Canvas canvas;
  f.overlay.view()->draw(canvas);
  ASSERT_EQ(canvas.operations().size(), 1u);
  const auto* stroke = std::get_if<StrokeOp>(&canvas.operations().front());
  ASSERT_NE(stroke, nullptr);
  EXPECT_EQ(stroke->lineWidth, 1.0);
  EXPECT_TRUE(stroke->dash.empty());
  EXPECT_EQ(stroke->color, PinNSColor::accent().resolved(f.test.ui().colorContext()));
  // Through the middle of the pixels right of x = 160 and below y = 500.
  Path expected;
  expected.move({160.5, 100});
  expected.line({160.5, 300});
  expected.move({60, 499.5});
  expected.line({460, 499.5});
  EXPECT_EQ(stroke->path, expected);

  f.overlay.show({{Axis::horizontal, 500.5, {1500, 1600}}, {Axis::vertical, 1600.5, {10, 20}}}, secondScreen);
  Canvas between;
  f.overlay.view()->draw(between);
  Path halves;
  halves.move({60, 500.5});
  halves.line({160, 500.5});
  halves.move({160.5, 10});
  halves.line({160.5, 20});
  EXPECT_EQ(std::get<StrokeOp>(between.operations().front()).path, halves) << "already in the middle of a pixel";
}
