// Closing a pin from its toolbar end to end through the Qt backend offscreen: the pin window fades
// and leaves the screen, the undo toast shows with its accent countdown bar, a click on its undo
// button brings the pin window back at its opacity level, and a close left alone reaches the
// delegate after the undo time.
#include <gtest/gtest.h>

#include <chrono>

#include "PinUI/DesignTokens.hpp"
#include "PinUI/PinColors.hpp"
#include "PinUI/tests/PinSpecFixtures.hpp"
#include "PinUI/tests/PinWindowQtServices.hpp"
#include "Platform/UI/Qt/testing/HostClicks.hpp"
#include "Platform/UI/Qt/testing/PixelChecks.hpp"

using namespace std::chrono_literals;

namespace zelvora {
namespace {

using ui::qt::testing::clickWindow;
using ui::qt::testing::shows;

struct ClosingPinOnQt : zelvora::testing::PinWindowQtServices {
  ClosingPinOnQt() {
    PinSpec spec = zelvora::testing::capturePin();
    spec.display.opacity = Opacity::medium;
    pin = open(insetOnScreen(spec, 300));
  }

  ~ClosingPinOnQt() {
    if (pin) pin->close();
  }

  // Whether the window is on the (offscreen) screen: Qt shows its widget.
  bool isMapped(const ui::Window& window) {
    ui.env.runUntilIdle();
    auto* host = ui.backend.host(window.windowNumber());
    return host != nullptr && host->isVisible();
  }

  // A left click on the middle of `view` in its window, through Qt.
  void click(const ui::View& view, const ui::Window& window) {
    const auto centre = view.convertToScreen({view.bounds().midX(), view.bounds().midY()});
    ASSERT_TRUE(centre);
    const Rect frame = window.frame();
    clickWindow(ui, window, {centre->x - frame.minX(), centre->y - frame.minY()});
    ui.env.runUntilIdle();
  }

  void closeFromToolbar() {
    const Rect frame = pin->frame();
    ui.pointer.setLocation({frame.midX(), frame.midY()});
    pin->content()->onHoverChange()(true);
    ui.env.advance(200ms);
    ASSERT_TRUE(pin->toolbar()->isShown());
    click(*pin->toolbar()->bar()->closeButton(), *pin->toolbar()->floating()->panel());
    ASSERT_TRUE(pin->isPendingClose());
  }

  std::shared_ptr<PinWindowController> pin;
};

TEST(PinWindowClosingOnQt, TheToolbarsCloseFadesThePinOutBehindTheToastAndUndoBringsItBack) {
  ClosingPinOnQt f;
  const auto& panel = *f.pin->panel();
  ASSERT_TRUE(f.isMapped(panel));
  f.closeFromToolbar();
  auto toast = f.pin->undoCloseToast();
  ASSERT_NE(toast, nullptr);
  const auto& toastPanel = *toast->floating()->panel();

  f.ui.env.advance(90ms);
  EXPECT_TRUE(f.isMapped(panel)) << "still fading";
  f.ui.env.advance(90ms);
  EXPECT_FALSE(f.isMapped(panel)) << "gone after 0.18 s";
  EXPECT_TRUE(f.isMapped(toastPanel));

  // Half the undo time later, the bar along the toast's bottom has run out from its right end.
  f.ui.env.advance(1320ms);
  const QImage image = f.ui.grab(toastPanel);
  const ui::Color accent = PinNSColor::accent().resolved(f.ui.context->colorContext());
  const int margin = static_cast<int>(PinMetrics::hudPanelMargin);
  const int barRow = image.height() - margin - 2 - 1;
  const int barStart = margin + 12;
  const int fullWidth = image.width() - 2 * margin - 24;
  EXPECT_TRUE(shows(image, barStart + 2, barRow, accent, 40)) << "the countdown bar";
  EXPECT_FALSE(shows(image, barStart + fullWidth - 3, barRow, accent, 40)) << "its right end has run out";

  f.click(*toast->capsule()->undoButton(), toastPanel);
  EXPECT_FALSE(f.pin->isPendingClose());
  EXPECT_FALSE(f.isMapped(panel)) << "it fades in from alpha 0";
  f.ui.env.advance(180ms);
  EXPECT_DOUBLE_EQ(panel.alphaValue(), 0.7) << "back at its opacity level";
  f.ui.env.advance(5s);
  EXPECT_FALSE(f.isMapped(toastPanel));
  EXPECT_TRUE(f.delegate->performed.empty());
}

TEST(PinWindowClosingOnQt, ACloseLeftAloneReachesTheDelegateAfterThreeSeconds) {
  ClosingPinOnQt f;
  f.closeFromToolbar();
  f.ui.env.advance(2900ms);
  EXPECT_TRUE(f.delegate->performed.empty());
  f.ui.env.advance(100ms);
  EXPECT_EQ(f.delegate->performed, std::vector<PinAction::Kind>{PinAction::Kind::close});
  EXPECT_FALSE(f.isMapped(*f.pin->panel()));
}

}  // namespace
}  // namespace zelvora
