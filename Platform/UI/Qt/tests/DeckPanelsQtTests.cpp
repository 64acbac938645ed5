// The deck's panels through the Qt backend, offscreen: a handle at the right edge paints its pill,
// rounded on the side away from the edge and square at it; the edge glow's strip fades out at its
// ends, and a click on the strip or the hint reaches the window below.
#include <gtest/gtest.h>

#include <QTest>

#include "PinUI/DeckPanels.hpp"
#include "PinUI/PinColors.hpp"
#include "PinUI/SymbolSet.hpp"
#include "Platform/UI/Qt/testing/QtTestUi.hpp"

namespace zelvora::ui::qt {
namespace {

using testing::QtTestUi;

// Every application has one icon at hand.
class OneIcon final : public DeckIconSource {
 public:
  OneIcon() {
    auto image = std::make_shared<Image>();
    image->pixelWidth = 16;
    image->pixelHeight = 16;
    image->rgba.assign(16 * 16 * 4, 0);
    for (std::size_t pixel = 0; pixel < 16 * 16; ++pixel) {
      image->rgba[pixel * 4 + 1] = 200;  // green
      image->rgba[pixel * 4 + 3] = 255;
    }
    icon_ = image;
  }
  std::optional<ImageRef> cachedIcon(const std::string&) const override { return icon_; }
  runtime::Async<std::optional<ImageRef>> icon(std::string) override { co_return icon_; }

 private:
  ImageRef icon_;
};

// Takes the presses that reach it.
class PressRecorder final : public View {
 public:
  using View::View;
  int presses = 0;
  bool mouseDown(const Event&) override {
    ++presses;
    return true;
  }
};

struct DeckOnQt {
  DeckOnQt() { ui.symbols.add(pinSymbolNames()); }
  Rect screen() { return ui.context->screens().screens().front().visibleFrame; }

  QtTestUi ui;
  L10n l10n{std::nullopt, [] { return LanguageInputs{std::nullopt, std::vector<std::string>{"en"}, {}}; }, nullptr};
  OneIcon icons;
};

TEST(QtDeckPanels, ARightEdgeHandlePaintsItsPillRoundedAwayFromTheEdge) {
  DeckOnQt deck;
  ASSERT_FALSE(deck.ui.context->screens().screens().empty());
  DeckHandlePanel handle(*deck.ui.context, deck.l10n, deck.icons);
  handle.handle()->update({DeckHandleView::AppIconLeading{"org.example.Work"}, "Work", 3, DockEdge::right},
                          DeckHandleView::Style::normal());
  const double width = handle.handle()->fittingWidth();
  const Rect screen = deck.screen();
  handle.setFrame({screen.maxX() - width, screen.minY() + 300, width, DeckHandleView::height}, false);
  handle.panel()->orderFront();
  deck.ui.env.runUntilIdle();
  const QImage image = deck.ui.grab(*handle.panel());
  ASSERT_EQ(image.width(), static_cast<int>(width));
  ASSERT_EQ(image.height(), 30);

  const int right = image.width() - 1;
  // The HUD fill inside the pill, near both ends.
  for (const QPoint inside : {QPoint(15, 3), QPoint(right - 3, 15)}) {
    const QColor fill = image.pixelColor(inside);
    EXPECT_GT(fill.alpha(), 200) << inside.x() << ", " << inside.y();
    EXPECT_LT(fill.lightness(), 110) << inside.x() << ", " << inside.y();
  }
  // Rounded on the left, away from the edge; square at the right, against it.
  EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);
  EXPECT_EQ(image.pixelColor(0, 29).alpha(), 0);
  EXPECT_GT(image.pixelColor(right, 0).alpha(), 200);
  EXPECT_GT(image.pixelColor(right, 29).alpha(), 200);
  // The application's icon (green) sits 11 pt in, centred vertically.
  const QColor icon = image.pixelColor(11 + 8, 15);
  EXPECT_GT(icon.green(), 150);
  EXPECT_LT(icon.red(), 80);
}

TEST(QtDeckPanels, AClickOnTheGlowStripOrItsHintReachesTheWindowBelow) {
  DeckOnQt deck;
  ASSERT_FALSE(deck.ui.context->screens().screens().empty());
  const Rect screen = deck.screen();
  auto recorder = std::make_shared<PressRecorder>();
  auto below = deck.ui.show({screen.maxX() - 300, screen.minY(), 300, screen.height()},
                            WindowStyle{.nonActivating = true, .keyPolicy = KeyPolicy::never}, WindowLevel::normal,
                            recorder);
  DockEdgeGlowPanel glow(*deck.ui.context);
  glow.show(DockEdge::right, screen, {screen.maxX() - 100, screen.minY() + 200, 200, 100}, "Dock");
  deck.ui.env.runUntilIdle();
  ASSERT_TRUE(glow.strip()->isVisible());
  // The strip is the accent in its middle and fades out towards its ends.
  const QImage strip = deck.ui.grab(*glow.strip());
  ASSERT_GT(strip.height(), 100);
  const Color accent = PinNSColor::accent().resolved(deck.ui.context->colorContext());
  const QColor middle = strip.pixelColor(3, strip.height() / 2);
  EXPECT_GT(middle.alpha(), 200);
  EXPECT_NEAR(middle.blueF(), accent.blue, 0.1);
  EXPECT_LT(strip.pixelColor(3, 0).alpha(), 40);
  EXPECT_LT(strip.pixelColor(3, strip.height() - 1).alpha(), 40);
  QTest::mouseClick(&deck.ui.host(*glow.strip()), Qt::LeftButton, {}, QPoint(3, 100));
  QTest::mouseClick(&deck.ui.host(*glow.hint()), Qt::LeftButton, {}, QPoint(20, 14));
  deck.ui.env.runUntilIdle();
  EXPECT_EQ(recorder->presses, 2);
}

}  // namespace
}  // namespace zelvora::ui::qt
