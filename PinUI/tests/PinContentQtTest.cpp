// A capture pin's content painted by the Qt backend offscreen: a 400 x 200 pin shows the simulated
// desktop's capture of a drawn window cropped to the pinned region, pixel for pixel; a troubled
// state puts the capsule at the bottom centre and a zoom step the HUD in the middle.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>

#include "PinCore/testing/RunInTest.hpp"
#include "PinUI/PinContentView.hpp"
#include "PinUI/tests/L10nTestSupport.hpp"
#include "Platform/Desktop/sim/Sim.hpp"
#include "Platform/Desktop/sim/SimScreenCapture.hpp"
#include "Platform/UI/Qt/testing/QtTestUi.hpp"

namespace zelvora {
namespace {

using namespace ui;
using qt::testing::QtTestUi;

constexpr int sourceWidth = 800;
constexpr int sourceHeight = 400;
const Rect target(200, 100, 400, 200);  // window points, top-left origin

// A bright colour that tells every 20-point block of the source window from its neighbours.
std::array<std::uint8_t, 3> blockColour(int x, int y) {
  return {static_cast<std::uint8_t>(140 + (x / 20) % 6 * 20), static_cast<std::uint8_t>(140 + (y / 20) % 6 * 20),
          static_cast<std::uint8_t>(140 + (x / 20 + y / 20) % 5 * 25)};
}

PixelImage drawnSource() {
  PixelImage image(sourceWidth, sourceHeight);
  for (int y = 0; y < sourceHeight; ++y) {
    auto row = image.row(y);
    for (int x = 0; x < sourceWidth; ++x) {
      const auto [red, green, blue] = blockColour(x, y);
      row[x * 4] = blue, row[x * 4 + 1] = green, row[x * 4 + 2] = red, row[x * 4 + 3] = 255;
    }
  }
  return image;
}

struct CapturePinOnQt {
  CapturePinOnQt() {
    sim.addDisplay({.bounds = {0, 0, 1920, 1080}, .scale = 1});
    sim.addApp({.pid = 501, .bundleID = "com.example.source", .name = "Source"});
    source = sim.openWindow({.owner = 501, .bounds = {300, 200, sourceWidth, sourceHeight}, .title = "Doc"});
    sim.draw(source, drawnSource());

    const auto screens = ui.context->screens().screens();
    const Rect screen = screens.empty() ? Rect() : screens.front().frame;
    content = PinContentView::make(*ui.context, l10n, {0, 0, target.width(), target.height()});
    pin = ui.show({screen.minX() + 120, screen.minY() + 120, target.width(), target.height()},
                  WindowStyle{.nonActivating = true}, WindowLevel::normal, content);
  }

  // One capture of the source window, shown cropped to the target as a live frame shows it.
  bool showCapturedFrame() {
    const auto listed = zelvora::testing::runInTest(ui.env, capture.shareableContent({}));
    if (!listed || !*listed) return false;
    const auto& windows = (*listed)->windows;
    const auto window = std::find_if(windows.begin(), windows.end(), [&](const auto& w) { return w.windowID == source; });
    if (window == windows.end()) return false;
    const auto filter = capture.makeWindowFilter(*window);
    if (!filter) return false;
    const desktop::ScreenshotConfiguration whole{.sourceRect = {0, 0, sourceWidth, sourceHeight}, .width = sourceWidth,
                                        .height = sourceHeight};
    const auto picture = zelvora::testing::runInTest(ui.env, capture.captureImage(*filter, whole));
    if (!picture || !*picture) return false;
    surface = **picture;
    content->show(CapturedFrame(FrameContents::surface(surface), Size{sourceWidth, sourceHeight}, target, target, 0,
                                std::nullopt));
    ui.env.runUntilIdle();
    return true;
  }

  QColor shown(const QImage& image, Point inContent) const {
    return image.pixelColor(static_cast<int>(inContent.x), static_cast<int>(inContent.y));
  }
  static bool isSourceColour(const QColor& colour, Point inSource) {
    const auto [red, green, blue] = blockColour(static_cast<int>(inSource.x), static_cast<int>(inSource.y));
    return std::abs(colour.red() - red) <= 2 && std::abs(colour.green() - green) <= 2 &&
           std::abs(colour.blue() - blue) <= 2;
  }
  static bool isDark(const QColor& colour) { return colour.red() < 110 && colour.green() < 110 && colour.blue() < 110; }

  QtTestUi ui;
  L10n l10n{std::nullopt, zelvora::testing::preferring("en"), [](std::string_view) {}};
  desktop::Sim sim{1};
  desktop::SimScreenCapture capture{sim, ui.env};
  desktop::WindowNumber source = 0;
  std::shared_ptr<const PixelImage> surface;
  std::shared_ptr<PinContentView> content;
  std::shared_ptr<Window> pin;
};

TEST(PinContentOnQt, ThePinShowsTheTargetRegionOfTheCapturedWindow) {
  CapturePinOnQt f;
  ASSERT_TRUE(f.showCapturedFrame());
  EXPECT_EQ(f.content->imageLayer()->surface.get(), f.surface) << "the captured surface itself";
  const QImage image = f.ui.grab(*f.pin);
  ASSERT_EQ(image.width(), 400);
  // Sampled in the middle of the source's blocks, but for the rounded corners.
  for (double y = 10; y < 200; y += 20) {
    for (double x = 10; x < 400; x += 20) {
      if ((x < 20 || x > 380) && (y < 20 || y > 180)) continue;
      const Point inContent{x, y};
      const Point inSource{target.minX() + inContent.x, target.minY() + inContent.y};
      EXPECT_TRUE(CapturePinOnQt::isSourceColour(f.shown(image, inContent), inSource))
          << "at " << inContent.x << ", " << inContent.y;
    }
  }
}

TEST(PinContentOnQt, AStaleStateShowsTheCapsuleAtTheBottomAndAZoomStepTheHUDInTheMiddle) {
  CapturePinOnQt f;
  ASSERT_TRUE(f.showCapturedFrame());
  f.content->setState(PinState::sourceHidden);
  f.content->showZoomHUD(1.25);
  f.ui.env.runUntilIdle();
  const QImage image = f.ui.grab(*f.pin);

  const Rect capsule = f.content->capsule()->frame();
  EXPECT_NEAR(capsule.midX(), 200, 0.5);
  EXPECT_EQ(capsule.maxY(), 200 - 12) << "12 points above the bottom edge";
  // The capsule's left end (clear of its dot and text) is the dark HUD backdrop; above it, the picture.
  EXPECT_TRUE(CapturePinOnQt::isDark(f.shown(image, {capsule.minX() + 4, capsule.midY()})));
  EXPECT_TRUE(CapturePinOnQt::isSourceColour(f.shown(image, {capsule.minX() + 4, capsule.minY() - 6}),
                                             {target.minX() + capsule.minX() + 4, target.minY() + capsule.minY() - 6}));

  const Rect hud = f.content->zoomHUD()->frame();
  EXPECT_NEAR(hud.midX(), 200, 0.5);
  EXPECT_NEAR(hud.midY(), 100, 0.5);
  EXPECT_GE(hud.width(), 58);
  EXPECT_TRUE(CapturePinOnQt::isDark(f.shown(image, {hud.minX() + 3, hud.midY()})));
  EXPECT_TRUE(CapturePinOnQt::isSourceColour(f.shown(image, {hud.minX() - 6, hud.midY()}),
                                             {target.minX() + hud.minX() - 6, target.minY() + hud.midY()}));
}

}  // namespace
}  // namespace zelvora
