// A sleeping web pin's cover painted through the Qt backend offscreen: the still stretched over the
// whole cover, and the corners rounded away as the pin's are.
#include <gtest/gtest.h>

#include "PinUI/StaticImageCoverView.hpp"
#include "Platform/UI/Qt/testing/PixelChecks.hpp"
#include "Platform/UI/Qt/testing/QtTestUi.hpp"

namespace zelvora {
namespace {

using ui::qt::testing::QtTestUi;
using ui::qt::testing::shows;

// A still of 4 x 2 pixels: its left half `left`, its right half `right` (blue, green, red, alpha).
ImageRef twoHalves(std::array<std::uint8_t, 4> left, std::array<std::uint8_t, 4> right) {
  auto image = std::make_shared<PixelImage>(4, 2);
  for (std::size_t y = 0; y < 2; ++y) {
    auto row = image->row(y);
    for (std::size_t x = 0; x < 4; ++x) std::copy_n((x < 2 ? left : right).begin(), 4, row.begin() + x * 4);
  }
  return image;
}

TEST(StaticImageCoverOnQt, ShowsTheStillStretchedOverItsBoundsWithRoundedCorners) {
  QtTestUi ui;
  const auto screens = ui.context->screens().screens();
  ASSERT_FALSE(screens.empty());
  const Rect screen = screens.front().frame;
  auto content = std::make_shared<ui::View>(Rect{0, 0, 200, 100});
  auto window = ui.show({screen.minX() + 100, screen.minY() + 100, 200, 100}, ui::WindowStyle{},
                        ui::WindowLevel::floating, content);
  content->addSubview(std::make_shared<StaticImageCoverView>(*ui.context, content->bounds(),
                                                             twoHalves({200, 40, 40, 255}, {40, 200, 40, 255})));
  ui.env.runUntilIdle();

  const QImage image = ui.grab(*window);
  const ui::Color blue{40 / 255.0, 40 / 255.0, 200 / 255.0, 1};
  const ui::Color green{40 / 255.0, 200 / 255.0, 40 / 255.0, 1};
  // Each still pixel covers 50 x 50 points; the middle between the halves is blended.
  EXPECT_TRUE(shows(image, 20, 50, blue)) << "the left half, stretched";
  EXPECT_TRUE(shows(image, 40, 50, blue));
  EXPECT_TRUE(shows(image, 160, 50, green)) << "the right half, stretched";
  EXPECT_TRUE(shows(image, 180, 50, green));
  EXPECT_FALSE(shows(image, 0, 0, blue)) << "the corner is rounded away";
  EXPECT_FALSE(shows(image, 199, 99, green));
  EXPECT_TRUE(shows(image, 12, 1, blue)) << "the top edge away from the corner";
}

}  // namespace
}  // namespace zelvora
