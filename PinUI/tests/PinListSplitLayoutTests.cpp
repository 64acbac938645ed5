#include "PinUI/PinListSplitLayout.hpp"

#include <gtest/gtest.h>

namespace zelvora {
namespace {

constexpr double kDivider = 1;
constexpr double kHeight = 600;

TEST(PinListSplitLayout, thePanesShareTheWidthBesideTheDivider) {
  struct Case {
    double width;
    double listWidth;
    double detailX;
    double detailWidth;
  };
  const Case cases[] = {
      {1001, 260, 261, 740},  // wide: the ideal width within 220...360
      {501, 190, 191, 310},   // narrow: the compact bounds 190...190
      {151, 75, 76, 75},      // too narrow for the compact list: half each, rounded down
      {641, 220, 221, 420},   // just wide enough: the wide minimum caps the list
  };
  for (const Case& c : cases) {
    PinListSplitLayout layout;
    const auto frames = layout.apply(c.width, kHeight, kDivider);
    ASSERT_TRUE(frames) << c.width;
    EXPECT_EQ(frames->list, (Rect{0, 0, c.listWidth, kHeight})) << c.width;
    EXPECT_EQ(frames->detail, (Rect{c.detailX, 0, c.detailWidth, kHeight})) << c.width;
  }
  PinListSplitLayout layout;
  EXPECT_FALSE(layout.apply(0, kHeight, kDivider)) << "a split without width is left alone";
}

TEST(PinListSplitLayout, theDividerMovesWithinTheBoundsOrAnywhereInAVeryNarrowSplit) {
  using Limits = PinListSplitLayout::DividerLimits;
  EXPECT_EQ(PinListSplitLayout::dividerLimits(1001, kDivider), (Limits{220, 360}));
  EXPECT_EQ(PinListSplitLayout::dividerLimits(501, kDivider), (Limits{190, 190}));
  EXPECT_EQ(PinListSplitLayout::dividerLimits(151, kDivider), (Limits{0, 150}));
}

TEST(PinListSplitLayout, aDividerDragIsKeptOnlyInAWideSplitThatKeptItsWidth) {
  PinListSplitLayout layout;
  EXPECT_FALSE(layout.recordDividerDrag(1001, kDivider, 300)) << "no layout yet";
  ASSERT_TRUE(layout.apply(151, kHeight, kDivider));
  EXPECT_FALSE(layout.recordDividerDrag(151, kDivider, 100)) << "a very narrow layout does not count";
  EXPECT_FALSE(layout.didApplyInitialLayout());

  ASSERT_TRUE(layout.apply(1001, kHeight, kDivider));
  EXPECT_TRUE(layout.recordDividerDrag(1001, kDivider, 300));
  EXPECT_EQ(layout.apply(1001, kHeight, kDivider)->list.width(), 300);
  EXPECT_FALSE(layout.recordDividerDrag(1101, kDivider, 320)) << "the split was resized, not the divider moved";
  EXPECT_FALSE(layout.recordDividerDrag(1001, kDivider, 400)) << "beyond the bounds";
  EXPECT_TRUE(layout.recordDividerDrag(1001, kDivider, 360.4)) << "half a point of slack";
  EXPECT_EQ(layout.preferredListWidth(), 360.4);

  ASSERT_TRUE(layout.apply(501, kHeight, kDivider));
  EXPECT_FALSE(layout.recordDividerDrag(501, kDivider, 190)) << "narrower than both wide minimums";
  EXPECT_EQ(layout.preferredListWidth(), 360.4);
}

TEST(PinListSplitLayout, resizingTheSplitNeverChangesTheChosenWidth) {
  PinListSplitLayout layout;
  ASSERT_TRUE(layout.apply(1001, kHeight, kDivider));
  ASSERT_TRUE(layout.recordDividerDrag(1001, kDivider, 300));
  EXPECT_EQ(layout.apply(701, kHeight, kDivider)->list.width(), 280) << "held within 220...280";
  EXPECT_EQ(layout.apply(301, kHeight, kDivider)->list.width(), 190);
  EXPECT_EQ(layout.apply(151, kHeight, kDivider)->list.width(), 75);
  EXPECT_EQ(layout.preferredListWidth(), 300);
  EXPECT_EQ(layout.apply(1201, kHeight, kDivider)->list.width(), 300) << "back at the chosen width";
}

}  // namespace
}  // namespace zelvora
