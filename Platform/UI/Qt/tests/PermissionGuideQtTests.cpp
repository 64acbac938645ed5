// The permission guide's panel through the Qt backend, offscreen: a titled tool window named for
// the product, 380 points wide, whose texts wrap and whose badge is drawn over the icon's
// bottom-trailing corner.
#include <gtest/gtest.h>

#include <filesystem>

#include "PinUI/PermissionGuideController.hpp"
#include "PinUI/PermissionGuideView.hpp"
#include "PinUI/PinColors.hpp"
#include "Platform/UI/Qt/QtSymbolCatalog.hpp"
#include "Platform/UI/Qt/testing/QtTestUi.hpp"

namespace zelvora::ui::qt {
namespace {

// The Qt backend with our drawings of the symbols, so that the badge shows as it will.
struct DrawnSymbolsUi {
  DrawnSymbolsUi() {
    context = std::make_unique<UiContext>(
        env, UiServices{backend, runner, pointer, appearance, appearance, measurer, symbols});
    backend.attach(*context);
  }
  ~DrawnSymbolsUi() {
    context.reset();
    env.runUntilIdle();
  }
  QImage grab(const Window& window) {
    QCoreApplication::processEvents();
    return backend.host(window.windowNumber())->grab().toImage().convertToFormat(QImage::Format_ARGB32);
  }

  QtBackend backend;
  QtModalRunner runner{backend};
  ui::testing::FakePointer pointer;
  ui::testing::FakeAppearance appearance;
  QtTextMeasurer measurer;
  QtSymbolCatalog symbols{ZELVORA_SOURCE_SYMBOLS_DIR};
  runtime::TestEnv env;
  std::unique_ptr<UiContext> context;
};

struct GuideOnQt {
  GuideOnQt() {
    PermissionGuideController::Environment environment;
    environment.settingsWindowFrame = [] { return std::optional<Rect>(Rect{300, 300, 700, 500}); };
    environment.isPermissionEffective = [this](Permission) { return effective; };
    environment.appName = "Zelvora";
    guide = PermissionGuideController::make(*ui.context, l10n, std::move(environment));
  }

  // Starts the guide and lets the first poll show the panel.
  std::shared_ptr<Window> show(PermissionGuideStage stage) {
    guide->start(Permission::accessibility, stage);
    ui.env.advance(PermissionGuideController::pollInterval);
    ui.env.runUntilIdle();
    return guide->panelIfMade();
  }

  DrawnSymbolsUi ui;
  L10n l10n{std::filesystem::path(ZELVORA_SOURCE_BUNDLE_DIR),
            [] { return LanguageInputs{std::nullopt, std::vector<std::string>{"en"}, {}}; }, nullptr};
  bool effective = false;
  std::shared_ptr<PermissionGuideController> guide;
};

TEST(QtPermissionGuide, ThePanelIsATitledToolWindowNamedForTheProduct) {
  GuideOnQt test;
  const auto panel = test.show(PermissionGuideStage::waiting);
  ASSERT_TRUE(panel && panel->isVisible());
  const QWidget& host = *test.ui.backend.host(panel->windowNumber());
  const auto flags = host.windowFlags();
  EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Tool);
  EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
  EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
  EXPECT_FALSE(flags.testFlag(Qt::FramelessWindowHint));
  EXPECT_EQ(host.windowTitle(), QString("Zelvora"));
  EXPECT_EQ(host.width(), 380);

  auto* content = static_cast<PermissionGuideHostingView*>(panel->contentView().get());
  const auto& laid = content->host().layout();
  for (const char* id : {PermissionGuideView::headlineId, PermissionGuideView::detailId}) {
    const auto* text = laid.find(id);
    ASSERT_TRUE(text) << id;
    EXPECT_LE(text->frame.maxX(), 380 - 14) << id;
  }
  EXPECT_GT(laid.find(PermissionGuideView::detailId)->lineCount, 1);
  // The panel is as tall as the wrapped texts need: nothing is cut at the bottom.
  EXPECT_LE(laid.find(PermissionGuideView::detailId)->frame.maxY() + 12, content->frame().height() + 0.5);
}

TEST(QtPermissionGuide, TheBadgeIsDrawnOverTheIconsBottomTrailingCorner) {
  GuideOnQt test;
  const auto panel = test.show(PermissionGuideStage::stale);
  ASSERT_TRUE(panel);
  auto* content = static_cast<PermissionGuideHostingView*>(panel->contentView().get());
  const Rect icon = content->iconView()->frame();
  const QImage image = test.ui.grab(*panel);
  if (qEnvironmentVariableIsSet("GUIDE_DUMP")) image.save("/tmp/guide1-badge.png");
  ASSERT_GE(image.height(), content->frame().height());
  ASSERT_EQ(image.width(), 380);
  const double top = image.height() - content->frame().height();  // below any title bar the host draws
  const QColor accent = [&] {
    const auto colour = PinNSColor::accent().resolved(test.ui.context->colorContext());
    return QColor::fromRgbF(colour.red, colour.green, colour.blue);
  }();
  auto at = [&](double x, double y) { return image.pixelColor(static_cast<int>(x), static_cast<int>(top + y)); };
  auto near = [](QColor a, QColor b) {
    return std::abs(a.red() - b.red()) < 24 && std::abs(a.green() - b.green()) < 24 && std::abs(a.blue() - b.blue()) < 24;
  };
  // The icon's own colour at its top-leading quarter...
  EXPECT_TRUE(near(at(icon.minX() + 10, icon.minY() + 10), accent));
  // ...but not just inside its bottom-trailing corner, where the badge's disc lies over it.
  EXPECT_FALSE(near(at(icon.maxX() - 3, icon.maxY() - 3), accent));
  // The badge's circle in the stale colour reaches past the icon's trailing edge.
  const QColor ring = at(icon.maxX(), icon.maxY() - 7);
  EXPECT_GT(ring.red(), 200);
  EXPECT_LT(ring.blue(), 120);
  EXPECT_GT(ring.red() - ring.blue(), 100);
  // Its mark in the on-accent white, down the middle of the circle.
  int whiteInMark = 0;
  for (int dy = -4; dy <= 0; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      const QColor pixel = at(icon.maxX() - 7 + dx, icon.maxY() - 7 + dy);
      if (pixel.red() > 220 && pixel.green() > 220 && pixel.blue() > 220) ++whiteInMark;
    }
  }
  EXPECT_GT(whiteInMark, 0);
}

}  // namespace
}  // namespace zelvora::ui::qt
