#include <gtest/gtest.h>

#include "PinUI/PinColors.hpp"
#include "PinUI/PinStatusDotImage.hpp"
#include "Platform/UI/Model/Canvas.hpp"

using namespace zelvora;
using namespace zelvora::ui;

TEST(PinStatusDotImage, FillsAnOvalOverItsWholeRectangleInTheIndicatorsColour) {
  struct Case {
    StatusIndicator indicator;
    UiColor color;
  };
  const ColorContext colors{};
  for (const auto& c : {Case{StatusIndicator::live, PinNSColor::live()}, Case{StatusIndicator::neutral, PinNSColor::neutral()},
                        Case{StatusIndicator::stale, PinNSColor::stale()}, Case{StatusIndicator::lost, PinNSColor::lost()}}) {
    SCOPED_TRACE(static_cast<int>(c.indicator));
    const auto image = PinStatusDotImage::make(c.indicator, 9, colors);
    ASSERT_TRUE(image && image->drawingHandler);
    EXPECT_EQ(image->size(), Size(9, 9));
    EXPECT_FALSE(image->isTemplate);
    Canvas canvas;
    const Rect drawnIn{0, 0, 18, 18};  // drawn on demand at whatever size it is shown
    image->drawingHandler(canvas, drawnIn);
    ASSERT_EQ(canvas.operations().size(), 1u);
    const auto* fill = std::get_if<FillOp>(&canvas.operations().front());
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(fill->path, Path::ellipse(drawnIn));
    EXPECT_EQ(fill->color, c.color.resolved(colors));
  }
}

TEST(PinStatusDotImage, TheFrozenBadgeIsTheTemplateSnowflakeOrNone) {
  NamedSymbolCatalog symbols;
  EXPECT_EQ(PinStatusDotImage::makeFrozen(symbols), std::nullopt);
  symbols.add({"snowflake"});
  const auto frozen = PinStatusDotImage::makeFrozen(symbols);
  ASSERT_TRUE(frozen);
  EXPECT_EQ((*frozen)->name, "snowflake");
  EXPECT_TRUE((*frozen)->isTemplate);
  EXPECT_EQ((*frozen)->size(), Size(11, 11));
}
