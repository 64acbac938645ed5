// The extension install guide's card through the Qt backend, offscreen: a frameless floating card
// 380 points wide, as tall as its wrapped texts, with the hotkey's key caps painted in the detail.
// The extension tip's card: its arrow's tip on the top edge, 40 points from the leading edge.
#include <gtest/gtest.h>

#include <filesystem>

#include "PinUI/ExtensionGuideCardView.hpp"
#include "PinUI/ExtensionGuideController.hpp"
#include "PinUI/ExtensionPinTipController.hpp"
#include "Platform/UI/Qt/testing/QtTestUi.hpp"

namespace zelvora::ui::qt {
namespace {

struct ExtensionGuideOnQt {
  ExtensionGuideOnQt() {
    ExtensionGuideController::Environment environment{
        [] { return std::optional<Rect>(Rect{300, 300, 700, 500}); }, [] { return true; },
        [] { return std::optional<Hotkey>(Hotkey::startPicking); }};
    guide = ExtensionGuideController::make(*ui.context, l10n, std::move(environment));
  }

  testing::QtTestUi ui;
  L10n l10n{std::filesystem::path(ZELVORA_SOURCE_BUNDLE_DIR),
            [] { return LanguageInputs{std::nullopt, std::vector<std::string>{"en"}, {}}; }, nullptr};
  std::shared_ptr<ExtensionGuideController> guide;
};

TEST(QtExtensionGuide, TheCardIsAFramelessCardAsTallAsItsTexts) {
  ExtensionGuideOnQt test;
  for (const bool connected : {false, true}) {
    SCOPED_TRACE(connected);
    test.guide->start();
    if (connected) test.guide->notifyChromeExtensionConnected();
    QCoreApplication::processEvents();
    const auto& panel = test.guide->panelIfMade();
    ASSERT_TRUE(panel && panel->isVisible());
    QWidget& host = *test.ui.backend.host(panel->windowNumber());
    EXPECT_TRUE(host.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(host.width(), 380);
    auto& laid = test.guide->hostIfMade()->layout();
    const auto* detail = laid.find(ExtensionGuideCardView::detailId);
    ASSERT_TRUE(detail);
    EXPECT_LE(detail->frame.maxX(), 380 - 12);
    EXPECT_LE(detail->frame.maxY() + 14, panel->frame().size.height + 0.5);
    EXPECT_EQ(laid.find(ExtensionGuideCardView::closeId) != nullptr, !connected);

    // The detail row is painted: its key caps put darker and lighter pixels than a blank row.
    const QImage image = host.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    if (qEnvironmentVariableIsSet("GUIDE_DUMP")) image.save(connected ? "/tmp/guide2-connected.png" : "/tmp/guide2-waiting.png");
    int lowest = 255;
    int highest = 0;
    for (int x = static_cast<int>(detail->frame.minX()); x < static_cast<int>(detail->frame.maxX()); ++x) {
      const int gray = qGray(image.pixel(x, static_cast<int>(detail->frame.midY())));
      lowest = std::min(lowest, gray);
      highest = std::max(highest, gray);
    }
    EXPECT_GT(highest - lowest, 60);
  }
}

TEST(QtExtensionPinTip, TheArrowsTipIsOnTheTopEdgeFortyPointsIn) {
  testing::QtTestUi ui;
  L10n l10n{std::filesystem::path(ZELVORA_SOURCE_BUNDLE_DIR),
            [] { return LanguageInputs{std::nullopt, std::vector<std::string>{"en"}, {}}; }, nullptr};
  auto tip = ExtensionPinTipController::make(*ui.context, l10n);
  const Rect pin{300, 500, 300, 200};
  tip->show([pin] { return std::optional<Rect>(pin); });
  QCoreApplication::processEvents();
  ASSERT_TRUE(tip->isVisible());
  const QImage image = ui.grab(*tip->panelIfMade());
  if (qEnvironmentVariableIsSet("GUIDE_DUMP")) image.save("/tmp/extension-tip.png");
  EXPECT_EQ(image.width(), 340);
  // The card is drawn on a clear panel: the top row is clear but for the arrow's tip.
  const auto opaque = [&](int x, int y) { return qAlpha(image.pixel(x, y)) > 128; };
  EXPECT_TRUE(opaque(40, 1));
  EXPECT_FALSE(opaque(20, 1));
  EXPECT_FALSE(opaque(60, 1));
  // Below the arrow the body spans the card.
  EXPECT_TRUE(opaque(20, 12));
  EXPECT_TRUE(opaque(320, 12));
}

}  // namespace
}  // namespace zelvora::ui::qt
