// A capture pin's window end to end through the Qt backend offscreen: the controller, fed with the
// frames of the simulated desktop's live capture of a drawn window, shows the pinned region in a
// real window; the card menu's freeze item asks for a freeze, and the frozen still stays while the
// source keeps changing.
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
#include "PinUI/PinWindowController.hpp"
#include "PinUI/tests/PinSpecFixtures.hpp"
#include "PinUI/tests/DrawnSourceWindow.hpp"
#include "PinUI/tests/PinWindowQtServices.hpp"
#include "Platform/Desktop/sim/Sim.hpp"
#include "Platform/Desktop/sim/SimScreenCapture.hpp"
#include "Platform/Runtime/Runtime.hpp"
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

struct PinWindowOnQt : zelvora::testing::PinWindowQtServices {
  PinWindowOnQt() {
    sim.addDisplay({.bounds = {0, 0, 1920, 1080}, .scale = 1});
    sim.addApp({.pid = 501, .bundleID = "com.example.source", .name = "Source"});
    source = sim.openWindow({.owner = 501, .bounds = {300, 200, sourceWidth, sourceHeight}, .title = "Doc"});
    sim.draw(source, drawnSource());

    pin = open(insetOnScreen(zelvora::testing::capturePin(), 120));
  }

  ~PinWindowOnQt() {
    if (pin) pin->close();
    if (stream) zelvora::testing::runInTest(ui.env, stream->stop());
  }

  bool startStream() {
    const auto window = liveBindings::listedWindow(directory, source);
    if (!window) return false;
    const auto started = zelvora::testing::runInTest(ui.env, provider->startCapture(*window, target, RefreshMode::live));
    if (!started || !*started) return false;
    stream = **started;
    return true;
  }

  // The next frame of the stream, as the application passes it on.
  std::optional<CapturedFrame> nextFrame() {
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
    return *frame;
  }

  // How many sampled blocks of the shown window carry the source's colours.
  int matchingBlocks() {
    const QImage image = ui.grab(*pin->panel());
    int matching = 0;
    for (double y = 30; y < 180; y += 20) {
      for (double x = 30; x < 380; x += 20) {
        const QColor colour = image.pixelColor(static_cast<int>(x), static_cast<int>(y));
        const auto [red, green, blue] = blockColour(static_cast<int>(target.minX() + x), static_cast<int>(target.minY() + y));
        if (std::abs(colour.red() - red) <= 2 && std::abs(colour.green() - green) <= 2 &&
            std::abs(colour.blue() - blue) <= 2) {
          ++matching;
        }
      }
    }
    return matching;
  }

  desktop::Sim sim{1};
  desktop::SimScreenCapture capture{sim, ui.env};
  AppInfoCache appInfo{sim, ui.env.concurrent()};
  WindowOcclusion occlusion{sim};
  WindowServerDirectory directory{ui.env, sim, appInfo, occlusion, 1};
  CaptureServices services{&ui.env, &capture, &occlusion, &directory};
  std::shared_ptr<ScreenCaptureProvider> provider = ScreenCaptureProvider::create(services, sim);
  CaptureStreamRef stream;
  desktop::WindowNumber source = 0;
  std::shared_ptr<PinWindowController> pin;
};

TEST(PinWindowOnQt, ACapturePinShowsItsRegionAndKeepsItsStillOnceFrozen) {
  PinWindowOnQt f;
  ASSERT_TRUE(f.startStream());
  auto frame = f.nextFrame();
  ASSERT_TRUE(frame);
  f.pin->show(*frame);
  f.ui.env.runUntilIdle();
  EXPECT_EQ(f.pin->frame().size, (Size{400, 200}));
  const int total = 18 * 8;
  EXPECT_EQ(f.matchingBlocks(), total) << "the region of the source, block for block";

  auto menu = f.pin->toolbar()->menuProvider();
  std::shared_ptr<MenuItem> freeze;
  for (const auto& item : menu->items()) {
    if (item->title == f.l10n.string("menu.freeze")) freeze = item;
  }
  ASSERT_NE(freeze, nullptr);
  freeze->action();
  EXPECT_EQ(f.delegate->performed, std::vector<PinAction::Kind>{PinAction::Kind::freeze});

  zelvora::ImageRef still;
  Size size;
  f.pin->captureFreezeSnapshot([&](zelvora::ImageRef image, Size at) { still = std::move(image), size = at; });
  ASSERT_NE(still, nullptr);
  f.pin->showFrozenImage(still);
  PinSpec frozen = f.pin->spec();
  frozen.frozen = FrozenSnapshot{size, Date{}};
  f.pin->apply(frozen);

  f.sim.draw(f.source, PixelImage(sourceWidth, sourceHeight));
  if (auto changed = f.nextFrame()) f.pin->show(*changed);
  f.ui.env.runUntilIdle();
  EXPECT_EQ(f.matchingBlocks(), total) << "the still, not the blank source";
}

}  // namespace
}  // namespace zelvora
