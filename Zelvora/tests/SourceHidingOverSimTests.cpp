// Source hiding end to end over the simulated desktop: the real stage of virtual displays and the
// real window manipulator, with capture stood in for by a fake that records the stage notices, or
// with the real capture provider over the simulated capture service.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "PinCore/testing/FakeCapture.hpp"
#include "PinCore/testing/FakeStagePorts.hpp"
#include "PinCore/testing/FakeWindowPorts.hpp"
#include "PinEngine/SourceHidingManager.hpp"
#include "PinSystem/AXWindowNumber.hpp"
#include "PinSystem/CaptureServices.hpp"
#include "PinSystem/ScreenCaptureProvider.hpp"
#include "PinSystem/SystemWindowManipulator.hpp"
#include "PinSystem/tests/DirectoryFixture.hpp"
#include "PinVirtualDisplayAdapter/SystemVirtualDisplayFactory.hpp"
#include "PinVirtualDisplayAdapter/VirtualDisplayStage.hpp"
#include "Platform/Desktop/sim/SimScreenCapture.hpp"

namespace zelvora {
namespace {

using namespace std::chrono_literals;

constexpr std::int32_t kNotes = 10;

class SourceHidingOverSimTest : public testing::DirectoryFixture {
 protected:
  SourceHidingOverSimTest() {
    sim.addApp({.pid = kNotes, .bundleID = "com.example.notes", .name = "Notes"});
    notes = sim.openWindow({.owner = kNotes, .bounds = {100, 120, 400, 300}, .title = "Draft"});
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    manager = makeManager(capture);
  }
  ~SourceHidingOverSimTest() override {
    (void)workspace->stop();
    manager.reset();
    env.runUntilIdle();
    std::filesystem::remove_all(folder);
  }

  // Runs the call on the manager, giving the stage time to bring up its display.
  void runOnManager(runtime::Async<void> call) {
    auto finished = std::make_shared<bool>(false);
    runtime::TaskBody body = [finished, call = std::move(call)]() mutable -> runtime::Async<void> {
      co_await std::move(call);
      *finished = true;
    };
    runtime::spawn(env, manager->executor(), "source hiding call", std::move(body));
    env.advance(10s);
    ASSERT_TRUE(*finished);
  }

  std::shared_ptr<SourceHidingManager> makeManager(std::shared_ptr<OffstageCaptureControl> captureControl) {
    return SourceHidingManager::make(env, stage, manipulator, workspace, windows, nullptr,
                                     HiddenWindowStore(folder / "hidden-windows.json", log.logger("hiding")), true,
                                     SourceHidingTiming::defaults(), std::move(captureControl), EngineLog(log));
  }

  Rect frameOfNotes() { return directory.describe(notes).value().frame; }

  // Off the real display and inside one of the stage's virtual displays.
  bool isOnStage(Rect frame) {
    if (frame.intersects(Rect(0, 0, 1440, 900))) return false;
    const auto displays = sim.activeDisplays();
    if (!displays) return false;
    for (const auto display : *displays) {
      if (VirtualDisplayStage::isOwnVirtualDisplay(sim, display) && sim.displayBounds(display).contains(frame)) {
        return true;
      }
    }
    return false;
  }

  std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("SourceHidingOverSim-" + std::to_string(::getpid()));
  foundation::SystemLog log{false};
  AXWindowNumber windowNumbers{sim};
  std::shared_ptr<SystemWindowManipulator> manipulator = std::make_shared<SystemWindowManipulator>(
      env, SystemWindowManipulator::Desktop{sim, sim, sim, directory}, log,
      [this](desktop::ElementRef element) { return windowNumbers.read(element); },
      [this](desktop::DisplayID display) { return VirtualDisplayStage::isOwnVirtualDisplay(sim, display); });
  std::shared_ptr<VirtualDisplayStage> stage = std::make_shared<VirtualDisplayStage>(
      env, [] { return 1u; }, 60, std::make_shared<SystemVirtualDisplayFactory>(env, sim, sim, log.logger("stage")),
      log.logger("stage"));
  std::shared_ptr<testing::FakeWorkspaceObserver> workspace = std::make_shared<testing::FakeWorkspaceObserver>(env);
  std::shared_ptr<testing::FakeWindowDirectory> windows = std::make_shared<testing::FakeWindowDirectory>(env);
  std::shared_ptr<testing::FakeOffstageCaptureControl> capture =
      std::make_shared<testing::FakeOffstageCaptureControl>(env);
  std::shared_ptr<SourceHidingManager> manager;
  desktop::WindowNumber notes = 0;
};

TEST_F(SourceHidingOverSimTest, AnAutoHiddenWindowGoesOntoTheStageAndComesBackWhenAutoHideIsSwitchedOff) {
  const PinID pin(*Uuid::parse("00000000-0000-4000-8000-000000000001"));
  const AppWindow window = directory.describe(notes).value();

  runOnManager(manager->bindPin(pin, window, true));
  EXPECT_TRUE(isOnStage(frameOfNotes()));
  ASSERT_EQ(capture->onSourceDidEnterStage.callCount(), 1u);
  EXPECT_EQ(std::get<0>(capture->onSourceDidEnterStage.calls()[0]), notes);

  runOnManager(manager->setAutoHide(false, pin, std::nullopt));
  EXPECT_EQ(frameOfNotes(), Rect(100, 120, 400, 300));
  ASSERT_EQ(capture->onSourceWillLeaveStage.callCount(), 1u);
  EXPECT_EQ(std::get<0>(capture->onSourceWillLeaveStage.calls()[0]), notes);
  EXPECT_TRUE(manager->placement(notes)->isVisible());
}

TEST_F(SourceHidingOverSimTest, AfterACrashTheNextManagerBringsAWindowLeftOnTheStageBack) {
  const PinID pin(*Uuid::parse("00000000-0000-4000-8000-000000000001"));
  runOnManager(manager->bindPin(pin, directory.describe(notes).value(), true));
  ASSERT_FALSE(frameOfNotes().intersects(Rect(0, 0, 1440, 900)));

  // The run ends without putting anything back: only the record on disk remains.
  manager.reset();
  env.runUntilIdle();
  manager = makeManager(capture);
  windows->onWindows.answer({directory.describe(notes).value()});

  runOnManager(manager->recoverFromCrash());

  EXPECT_EQ(frameOfNotes(), Rect(100, 120, 400, 300));
  EXPECT_TRUE(HiddenWindowStore(folder / "hidden-windows.json", log.logger("hiding")).loadAll().empty());
}


// The same desktop with the real capture provider as the manager's capture control, so that a
// pin's periodic capture of a hidden window follows it onto the stage and back.
class SourceHidingWithRealCaptureTest : public SourceHidingOverSimTest {
 protected:
  static constexpr std::uint8_t kAround = 250;
  static constexpr Rect kRegion{100, 50, 200, 150};

  SourceHidingWithRealCaptureTest() {
    paintNotes(60);
    manager = makeManager(provider);
  }
  ~SourceHidingWithRealCaptureTest() override {
    if (pinCapture) await(pinCapture->stop());
    (void)workspace->stop();
    manager.reset();
    env.runUntilIdle();
    provider.reset();
    env.runUntilIdle();
  }

  // Notes shows `grey` inside the pinned region and a light grey around it (scale 1: a pixel a point).
  void paintNotes(std::uint8_t grey) {
    PixelImage picture(400, 300);
    for (std::size_t y = 0; y < picture.height(); ++y) {
      auto row = picture.row(y);
      for (std::size_t x = 0; x < picture.width(); ++x) {
        const bool inside = kRegion.contains(Point{static_cast<double>(x) + 0.5, static_cast<double>(y) + 0.5});
        row[x * 4] = row[x * 4 + 1] = row[x * 4 + 2] = inside ? grey : kAround;
        row[x * 4 + 3] = 255;
      }
    }
    sim.draw(notes, std::move(picture));
  }

  // Starts the pin's periodic capture as a pin runtime would, and keeps every frame it yields.
  void startPinCapture() {
    auto started = await(provider->startCapture(directory.describe(notes).value(), kRegion, RefreshMode::periodic));
    ASSERT_TRUE(started) << "the capture did not start";
    pinCapture = *started;
    runtime::TaskBody reader = [frames = pinCapture->frames(), received = received]() -> runtime::Async<void> {
      while (true) {
        auto frame = co_await frames.next();
        if (!frame) co_return;
        received->push_back(std::move(*frame));
      }
    };
    runtime::spawn(env, env.mainActor(), "pin frames", std::move(reader));
    env.runUntilIdle();
  }

  // The grey the newest frame shows when all of it is one grey; nothing otherwise.
  std::optional<std::uint8_t> greyOfNewestFrame() {
    if (received->empty()) return std::nullopt;
    const CapturedFrame& frame = received->back();
    EXPECT_EQ(frame.region, kRegion);
    const ImageRef image = frame.makeImage();
    if (!image || image->isEmpty()) return std::nullopt;
    const std::uint8_t grey = image->row(0)[0];
    for (std::size_t y = 0; y < image->height(); ++y) {
      const auto row = image->row(y);
      for (std::size_t x = 0; x < image->width(); ++x) {
        if (row[x * 4] != grey || row[x * 4 + 1] != grey || row[x * 4 + 2] != grey) return std::nullopt;
      }
    }
    return grey;
  }

  std::size_t runningWindowStreams() const {
    const auto streams = screenCapture.streams();
    return static_cast<std::size_t>(std::count_if(streams.begin(), streams.end(), [](const auto& stream) {
      return stream->windowFilter().has_value() && stream->isRunning();
    }));
  }

  bool captureLogged(std::string_view text) const {
    return std::any_of(captureLines.begin(), captureLines.end(),
                       [text](const std::string& line) { return line.find(text) != std::string::npos; });
  }

  std::vector<std::string> captureLines;
  foundation::SystemLog captureLog{true, [this](std::string_view line) { captureLines.emplace_back(line); }};
  desktop::SimScreenCapture screenCapture{sim, env};
  CaptureServices services{&env, &screenCapture, &occlusion, &directory, captureLog.logger("capture"), &sim};
  std::shared_ptr<ScreenCaptureProvider> provider = ScreenCaptureProvider::create(services, sim);
  CaptureStreamRef pinCapture;
  std::shared_ptr<std::vector<CapturedFrame>> received = std::make_shared<std::vector<CapturedFrame>>();
};

TEST_F(SourceHidingWithRealCaptureTest, APinKeepsReceivingItsWindowsPixelsOnTheStageAndByScreenshotsOnceItIsBack) {
  const PinID pin(*Uuid::parse("00000000-0000-4000-8000-000000000001"));
  startPinCapture();
  env.advance(2s);
  ASSERT_EQ(greyOfNewestFrame(), 60) << "screenshots while the window is on the real display";

  runOnManager(manager->bindPin(pin, directory.describe(notes).value(), true));
  ASSERT_TRUE(isOnStage(frameOfNotes()));
  EXPECT_TRUE(provider->isOnStage(notes));
  ASSERT_EQ(runningWindowStreams(), 1u);

  const std::size_t screenshotsBeforeTheChange = screenCapture.screenshotRequests();
  paintNotes(120);
  env.advance(3s);
  EXPECT_EQ(greyOfNewestFrame(), 120) << "the frames show the window as it draws on the stage";
  EXPECT_EQ(screenCapture.screenshotRequests(), screenshotsBeforeTheChange) << "from its window stream";
  EXPECT_FALSE(captureLogged("虚拟屏上的窗口流不可用"));

  runOnManager(manager->setAutoHide(false, pin, std::nullopt));
  EXPECT_EQ(frameOfNotes(), Rect(100, 120, 400, 300));
  EXPECT_FALSE(provider->isOnStage(notes));
  EXPECT_EQ(runningWindowStreams(), 0u);

  const std::size_t screenshotsBack = screenCapture.screenshotRequests();
  paintNotes(180);
  env.advance(3s);
  EXPECT_EQ(greyOfNewestFrame(), 180) << "screenshots again, on the real display";
  EXPECT_GT(screenCapture.screenshotRequests(), screenshotsBack);
  EXPECT_FALSE(captureLogged("虚拟屏上的窗口流不可用"));
}

}  // namespace
}  // namespace zelvora
