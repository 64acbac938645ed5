// A capture pin's content painted by the Qt backend offscreen: a 400 x 200 pin shows the frames of
// the simulated desktop's live capture of a drawn window's pinned region, pixel for pixel, from the
// stream's own surface; a troubled state puts the capsule at the bottom centre and a zoom step the
// HUD in the middle.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdlib>

#include "PinCore/testing/RunInTest.hpp"
#include "PinSystem/AppInfoCache.hpp"
#include "PinSystem/CaptureLiveBindings.hpp"
#include "PinSystem/CaptureServices.hpp"
#include "PinSystem/ScreenCaptureProvider.hpp"
#include "PinSystem/WindowOcclusion.hpp"
#include "PinSystem/WindowServerDirectory.hpp"
#include "PinUI/PinContentView.hpp"
#include "PinUI/tests/L10nTestSupport.hpp"
#include "Platform/Runtime/Runtime.hpp"
#include "PinUI/tests/DrawnSourceWindow.hpp"
#include "Platform/Desktop/sim/Sim.hpp"
#include "Platform/Desktop/sim/SimScreenCapture.hpp"
#include "Platform/UI/Qt/testing/QtTestUi.hpp"

namespace zelvora {
namespace {

using namespace ui;
using qt::testing::QtTestUi;

constexpr int sourceWidth = zelvora::testing::drawnSourceWidth;
constexpr int sourceHeight = zelvora::testing::drawnSourceHeight;
const Rect target = zelvora::testing::drawnSourceTarget;
using zelvora::testing::blockColour;
using zelvora::testing::drawnSource;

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

  ~CapturePinOnQt() {
    if (stream) zelvora::testing::runInTest(ui.env, stream->stop());
  }

  // Starts a live capture of the target region and shows its first frame, as the window feeds it.
  bool showStreamedFrame() {
    const auto window = liveBindings::listedWindow(directory, source);
    if (!window) return false;
    const auto started = zelvora::testing::runInTest(ui.env, provider->startCapture(*window, target, RefreshMode::live));
    if (!started || !*started) return false;
    stream = **started;
    ui.env.advance(std::chrono::milliseconds(100));
    auto frame = std::make_shared<std::optional<CapturedFrame>>();
    runtime::TaskBody read = [frame, frames = stream->frames()]() -> runtime::Async<void> {
      auto next = co_await frames.next();
      if (next) frame->emplace(std::move(*next));
    };
    auto task = runtime::spawn(ui.env, ui.env.mainActor(), "read a frame", std::move(read));
    ui.env.runUntilIdle();
    task.cancel();
    ui.env.runUntilIdle();
    if (!*frame) return false;
    content->show(**frame);
    ui.env.runUntilIdle();
    surface = (*frame)->contents.pixelSurface();
    return surface != nullptr;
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
  AppInfoCache appInfo{sim, ui.env.concurrent()};
  WindowOcclusion occlusion{sim};
  WindowServerDirectory directory{ui.env, sim, appInfo, occlusion, 1};
  CaptureServices services{&ui.env, &capture, &occlusion, &directory};
  std::shared_ptr<ScreenCaptureProvider> provider = ScreenCaptureProvider::create(services, sim);
  CaptureStreamRef stream;
  desktop::WindowNumber source = 0;
  std::shared_ptr<const PixelImage> surface;
  std::shared_ptr<PinContentView> content;
  std::shared_ptr<Window> pin;
};

TEST(PinContentOnQt, ThePinShowsTheTargetRegionOfTheCapturedWindow) {
  CapturePinOnQt f;
  ASSERT_TRUE(f.showStreamedFrame());
  EXPECT_EQ(f.content->imageLayer()->surface.get(), f.surface) << "the stream's surface itself";
  EXPECT_FALSE(f.content->currentFrame()->contents.bitmap()) << "a stream frame, not a picture cut from it";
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
  ASSERT_TRUE(f.showStreamedFrame());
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
