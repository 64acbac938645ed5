// The picker's overlay and hint bar through the Qt backend, offscreen: an overlay over Qt's screen
// paints the selection's fill inside a highlight and the accent outline on its edge, at the place
// the window-server rectangle names, with its tag above it; the hint bar shows at the top centre.
#include <gtest/gtest.h>

#include <QColor>

#include "PinUI/PinColors.hpp"
#include "PinUI/SelectionHintBar.hpp"
#include "PinUI/SelectionOverlayWindow.hpp"
#include "PinUI/SymbolSet.hpp"
#include "Platform/UI/Qt/testing/PixelChecks.hpp"
#include "Platform/UI/Qt/testing/QtTestUi.hpp"

namespace zelvora::ui::qt {
namespace {

using testing::QtTestUi;
using testing::shows;

struct PickerOnQt {
  PickerOnQt() { ui.symbols.add(pinSymbolNames()); }
  Color color(const UiColor& token) { return token.resolved(ui.context->colorContext()); }

  QtTestUi ui;
  L10n l10n{std::nullopt, [] { return LanguageInputs{std::nullopt, std::vector<std::string>{"en"}, {}}; }, nullptr};
};

TEST(QtPickerOverlay, PaintsTheHighlightWhereTheWindowServerRectangleLiesWithItsTagAbove) {
  PickerOnQt picker;
  const auto screens = picker.ui.context->screens().screens();
  ASSERT_FALSE(screens.empty());
  const Screen& screen = screens.front();
  SelectionOverlayWindow overlay(*picker.ui.context, picker.l10n, screen);
  // (100, 100, 300, 200) from the top left of the screen: the window's own pixels, y down.
  overlay.overlay()->highlight = PickHighlight{{screen.frame.minX() + 100, 100, 300, 200}, "Notes", 0, 1};
  overlay.panel()->orderFrontRegardless();
  picker.ui.env.runUntilIdle();
  const QImage image = picker.ui.grab(*overlay.panel());
  ASSERT_GE(image.width(), 420);
  ASSERT_GE(image.height(), 320);

  const Color accent = picker.color(PinNSColor::accent());
  EXPECT_TRUE(shows(image, 250, 200, picker.color(PinNSColor::selectionFill())));  // inside
  EXPECT_TRUE(shows(image, 250, 100, accent, 40));                                // the top edge's stroke
  EXPECT_TRUE(shows(image, 100, 200, accent, 40));                                // the left edge's stroke
  EXPECT_EQ(image.pixelColor(250, 40).alpha(), 0);                               // nothing above the tag
  // The tag: the accent fill 6 points above the top edge, on the left, in its padding.
  EXPECT_TRUE(shows(image, 103, 100 - 6 - 8, accent));
}

TEST(QtPickerOverlay, TheHintBarShowsAtTheTopCentreOfThePointersScreen) {
  PickerOnQt picker;
  const auto screens = picker.ui.context->screens().screens();
  ASSERT_FALSE(screens.empty());
  const Rect visible = screens.front().visibleFrame;
  picker.ui.pointer.setLocation({visible.midX(), visible.midY()});
  SelectionHintBar bar(*picker.ui.context, picker.l10n);
  bar.show(false, false);
  picker.ui.env.runUntilIdle();
  const Rect frame = bar.panel()->frame();
  EXPECT_DOUBLE_EQ(frame.midX(), visible.midX());
  EXPECT_DOUBLE_EQ(frame.maxY(), visible.maxY() - 16);
  EXPECT_EQ(frame.height(), 34);
  EXPECT_TRUE(bar.panel()->isVisible());
  const QImage image = picker.ui.grab(*bar.panel());
  ASSERT_EQ(image.height(), 34);
  // The HUD backdrop, dark and opaque, between the capsule's left end and the first text.
  const QColor backdrop = image.pixelColor(10, 17);
  EXPECT_GT(backdrop.alpha(), 200);
  EXPECT_LT(backdrop.lightness(), 110);
  // The capsule's corners are left clear.
  EXPECT_LT(image.pixelColor(0, 0).alpha(), 60);
}

}  // namespace
}  // namespace zelvora::ui::qt
