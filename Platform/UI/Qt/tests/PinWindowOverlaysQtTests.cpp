// What a dragged or closing pin shows besides itself, painted through the Qt backend offscreen: the
// snap guides as 1-pt accent lines where the guides lie on Qt's screen, the undo-close toast's
// countdown bar running out from its right end, and a peeking pin's badge with its accent border.
#include <gtest/gtest.h>

#include "PinUI/ClickThroughBadgeView.hpp"
#include "PinUI/DesignTokens.hpp"
#include "PinUI/PinColors.hpp"
#include "PinUI/SnapGuideOverlay.hpp"
#include "PinUI/SymbolSet.hpp"
#include "PinUI/UndoCloseToast.hpp"
#include "Platform/UI/Qt/testing/PixelChecks.hpp"
#include "Platform/UI/Qt/testing/QtTestUi.hpp"

using namespace std::chrono_literals;

namespace zelvora::ui::qt {
namespace {

using testing::QtTestUi;
using testing::shows;

struct PinUiOnQt {
  PinUiOnQt() { ui.symbols.add(pinSymbolNames()); }
  Color color(const UiColor& token) { return token.resolved(ui.context->colorContext()); }
  Screen screen() {
    const auto screens = ui.context->screens().screens();
    EXPECT_FALSE(screens.empty());
    return screens.empty() ? Screen{} : screens.front();
  }

  QtTestUi ui;
  L10n l10n{std::nullopt, [] { return LanguageInputs{std::nullopt, std::vector<std::string>{"en"}, {}}; }, nullptr};
};

TEST(QtSnapGuides, DrawOnePointAccentLinesWhereTheGuidesLie) {
  PinUiOnQt on;
  const Screen screen = on.screen();
  const Rect& s = screen.frame;
  using Axis = Snapping::Guide::Axis;
  SnapGuideOverlay overlay(*on.ui.context);
  // Global coordinates, y up: a vertical line 200 pt in from the screen's left, a horizontal one
  // 500 pt above its bottom.
  overlay.show({{Axis::vertical, s.minX() + 200.5, {s.minY() + 100, s.minY() + 300}},
                {Axis::horizontal, s.minY() + 500.5, {s.minX() + 100, s.minX() + 400}}},
               s);
  on.ui.env.runUntilIdle();
  const QImage image = on.ui.grab(*overlay.panel());
  ASSERT_EQ(image.height(), static_cast<int>(s.height()));
  const int h = image.height();
  const Color accent = on.color(PinNSColor::accent());

  EXPECT_TRUE(shows(image, 200, h - 200, accent)) << "the vertical guide";
  EXPECT_TRUE(shows(image, 250, h - 501, accent)) << "the horizontal guide";
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{202, h - 200}, {198, h - 200}, {250, h - 503},
                                                             {250, h - 499}, {200, h - 320}, {420, h - 501}}) {
    EXPECT_EQ(image.pixelColor(x, y).alpha(), 0) << "no line at (" << x << ", " << y << ")";
  }
}

TEST(QtUndoToast, ShowsItsCountdownBarShrinkingTowardsItsLeftEnd) {
  PinUiOnQt on;
  const Screen screen = on.screen();
  auto pin = on.ui.show({screen.frame.minX() + 100, 300, 300, 200}, WindowStyle{}, WindowLevel::floating,
                        std::make_shared<View>());
  auto toast = UndoCloseToast::make(*on.ui.context, on.l10n);
  const Size size = toast->capsule()->preferredSize();
  toast->floating()->setContentFrame({screen.frame.minX() + 120, 520, size.width, size.height});
  toast->floating()->show(pin, HUDFloatingPanel::Pivot::bottom);
  on.ui.env.runUntilIdle();
  toast->capsule()->startCountdown(3);
  on.ui.env.advance(1500ms);

  const QImage image = on.ui.grab(*toast->floating()->panel());
  const Color accent = on.color(PinNSColor::accent());
  const int margin = static_cast<int>(PinMetrics::hudPanelMargin);
  // The bar lies 1 to 3 pt above the capsule's bottom, from 12 pt in; half of it is left.
  const int barRow = image.height() - margin - 2 - 1;
  const int barStart = margin + 12;
  const int fullWidth = static_cast<int>(size.width) - 24;
  EXPECT_TRUE(shows(image, barStart + 2, barRow, accent, 40));
  EXPECT_TRUE(shows(image, barStart + fullWidth / 2 - 3, barRow, accent, 40));
  EXPECT_FALSE(shows(image, barStart + fullWidth / 2 + 3, barRow, accent, 40)) << "the right half has run out";
  EXPECT_FALSE(shows(image, barStart + 2, barRow - 6, accent, 40)) << "2 pt high";
}

TEST(QtClickThroughBadge, APeekingPinsBadgeHasItsAccentBorderInThePinsTopRightCorner) {
  PinUiOnQt on;
  const Screen screen = on.screen();
  auto content = std::make_shared<View>(Rect{0, 0, 200, 100});
  content->setFlipped(true);
  auto pin = on.ui.show({screen.frame.minX() + 100, 300, 200, 100}, WindowStyle{}, WindowLevel::floating, content);
  auto badge = ClickThroughBadgeView::make(*on.ui.context, on.l10n);
  content->addSubview(badge);
  badge->layoutIn(content->bounds());
  badge->update(true, true);
  on.ui.env.runUntilIdle();

  const QImage image = on.ui.grab(*pin);
  const Rect frame = badge->frame();  // the content is flipped, as the image is
  const Color accent = on.color(PinNSColor::accent());
  const int middle = static_cast<int>(frame.midY());
  EXPECT_TRUE(shows(image, static_cast<int>(frame.minX()), middle, accent, 60)) << "the left border";
  EXPECT_TRUE(shows(image, static_cast<int>(frame.maxX()) - 1, middle, accent, 60)) << "the right border";
  EXPECT_EQ(frame.maxX(), 192);
  EXPECT_FALSE(shows(image, static_cast<int>(frame.minX()) - 3, middle, accent, 60)) << "nothing beside it";
}

}  // namespace
}  // namespace zelvora::ui::qt
