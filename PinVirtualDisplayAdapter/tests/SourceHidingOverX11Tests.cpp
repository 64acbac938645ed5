// Source hiding end to end on a real X server: the stage of virtual displays made by the X11
// desktop, the real window manipulator and the real capture provider over the X11 capture
// service, on a private Xvfb whose root is larger than its output's monitor (as a grown root is)
// with openbox. The window manager and the X server act in their own time, so every operation is
// run while waiting for X events and stepping the manual clock.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "PinCore/testing/FakeStagePorts.hpp"
#include "PinCore/testing/FakeWindowPorts.hpp"
#include "PinEngine/SourceHidingManager.hpp"
#include "PinSystem/AXWindowNumber.hpp"
#include "PinSystem/AppInfoCache.hpp"
#include "PinSystem/ScreenCaptureProvider.hpp"
#include "PinSystem/SystemWindowManipulator.hpp"
#include "PinSystem/WindowOcclusion.hpp"
#include "PinSystem/WindowServerDirectory.hpp"
#include "PinVirtualDisplayAdapter/SystemVirtualDisplayFactory.hpp"
#include "PinVirtualDisplayAdapter/VirtualDisplayStage.hpp"
#include "Platform/Desktop/x11/X11Desktop.hpp"
#include "Platform/Desktop/x11/X11ScreenCapture.hpp"
#include "Platform/Desktop/x11/testing/X11AtspiTestSession.hpp"
#include "Platform/Desktop/x11/testing/X11Session.hpp"
#include "Platform/Desktop/x11/testing/X11TestWindows.hpp"
#include "Platform/Runtime/Runtime.hpp"
#include "Platform/Runtime/testing/TestEnv.hpp"

namespace zelvora {
namespace {

using namespace std::chrono_literals;
namespace x11 = desktop::x11;

constexpr Rect kOutput(0, 0, 1920, 1080);
constexpr Rect kRegion(20, 20, 100, 60);
constexpr std::uint32_t kFirstColor = 0x3366CC;
constexpr std::uint32_t kSecondColor = 0xCC6633;

class SourceHidingOverX11Test : public ::testing::Test {
 protected:
  void SetUp() override {
    ::signal(SIGPIPE, SIG_IGN);
    auto started = x11::testing::X11Session::start({.width = 4480, .height = 1440, .monitorSize = std::pair{1920, 1080}});
    ASSERT_TRUE(started) << started.error();
    session = std::move(*started);
    // Moving windows needs Accessibility trust, which on X11 is the accessibility bus answering with
    // toolkit accessibility on: a private bus of the test program, switched on once.
    ASSERT_TRUE(x11::testing::privateSessionBus()) << "no private session bus";
    auto opened = x11::openX11Desktop(env, log, session->displayName());
    ASSERT_TRUE(opened) << x11::describe(opened.error());
    desktop = std::move(*opened);
    ASSERT_TRUE(desktop->privacyAccess().isProcessTrustedWithOptions(true)) << "toolkit accessibility stays off";
    virtualDisplays = desktop->makeVirtualDisplays();
    ASSERT_TRUE(VirtualDisplayStage::isAvailable(virtualDisplays.get()));
    windowNumbers.emplace(*desktop);
    appInfo.emplace(*desktop, env.concurrent());
    occlusion.emplace(*desktop);
    directory.emplace(env, *desktop, *appInfo, *occlusion, static_cast<std::int32_t>(getpid()));
    capture.emplace(*desktop, env);
    provider = ScreenCaptureProvider::create(CaptureServices{&env, &*capture, &*occlusion, &*directory}, *desktop);
    manipulator = std::make_shared<SystemWindowManipulator>(
        env, SystemWindowManipulator::Desktop{*desktop, *desktop, *desktop, *directory}, log,
        [this](desktop::ElementRef element) { return windowNumbers->read(element); },
        [this](desktop::DisplayID display) { return VirtualDisplayStage::isOwnVirtualDisplay(*desktop, display); });
    stage = std::make_shared<VirtualDisplayStage>(
        env, [] { return 1u; }, 60,
        std::make_shared<SystemVirtualDisplayFactory>(env, *virtualDisplays, *desktop, log.logger("stage")),
        log.logger("stage"));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    manager = SourceHidingManager::make(env, stage, manipulator, workspace, windows, nullptr,
                                        HiddenWindowStore(folder / "hidden-windows.json", log.logger("hiding")), true,
                                        SourceHidingTiming::defaults(), provider, EngineLog(log));
    auto client = x11::testing::X11TestWindows::start(*session);
    ASSERT_TRUE(client);
    client_.emplace(std::move(*client));
  }

  void TearDown() override {
    if (pinCapture) run(pinCapture->stop());
    pinCapture = nullptr;
    if (workspace) (void)workspace->stop();
    manager.reset();
    env.runUntilIdle();
    provider.reset();
    stage.reset();
    manipulator.reset();
    env.runUntilIdle();
    directory.reset();
    appInfo.reset();
    capture.reset();
    virtualDisplays.reset();
    desktop.reset();
    env.runUntilIdle();
    std::filesystem::remove_all(folder);
  }

  // Runs the operation to its end: each round runs what is ready, waits for the next X event (at
  // most 50 ms) and steps the manual clock.
  void run(runtime::Async<void> operation, const runtime::Executor& on) {
    auto finished = std::make_shared<bool>(false);
    runtime::TaskBody body = [finished, op = std::move(operation)]() mutable -> runtime::Async<void> {
      co_await std::move(op);
      *finished = true;
    };
    runtime::spawn(env, on, "test", std::move(body));
    for (int round = 0; round < 400 && !*finished; ++round) {
      session->waitUntil([&] {
        env.runUntilIdle();
        return *finished;
      }, 50ms);
      env.advance(50ms);
    }
    ASSERT_TRUE(*finished) << "the operation did not finish";
  }
  void run(runtime::Async<void> operation) { run(std::move(operation), env.mainActor()); }

  std::optional<AppWindow> describe(desktop::WindowNumber window) {
    env.runUntilIdle();
    return directory->describe(window);
  }

  // Off every output and inside one of the stage's displays.
  bool isOnStage(Rect frame) {
    if (frame.intersects(kOutput)) return false;
    for (const auto display : desktop->activeDisplays().value_or(std::vector<desktop::DisplayID>{})) {
      if (VirtualDisplayStage::isOwnVirtualDisplay(*desktop, display) && desktop->displayBounds(display).contains(frame)) {
        return true;
      }
    }
    return false;
  }

  // Starts the pin's periodic capture as a pin runtime would, and keeps every frame it yields.
  void startPinCapture(const AppWindow& window) {
    std::optional<Result<CaptureStreamRef, CaptureFailure>> started;
    auto start = [&]() -> runtime::Async<void> { started.emplace(co_await provider->startCapture(window, kRegion, RefreshMode::periodic)); };
    run(start());
    ASSERT_TRUE(started && *started) << "the capture did not start";
    pinCapture = **started;
    runtime::TaskBody reader = [frames = pinCapture->frames(), received = received]() -> runtime::Async<void> {
      while (true) {
        auto frame = co_await frames.next();
        if (!frame) co_return;
        received->push_back(std::move(*frame));
      }
    };
    runtime::spawn(env, env.mainActor(), "pin frames", std::move(reader));
  }

  // The colour (0xRRGGBB) in the middle of the newest frame.
  std::optional<std::uint32_t> colourOfNewestFrame() {
    if (received->empty()) return std::nullopt;
    const ImageRef image = received->back().makeImage();
    if (!image || image->isEmpty()) return std::nullopt;
    const auto* pixel = image->row(image->height() / 2).data() + 4 * (image->width() / 2);
    return (std::uint32_t{pixel[2]} << 16) | (std::uint32_t{pixel[1]} << 8) | pixel[0];
  }

  // Steps the clock (and waits for the X server) until the newest frame shows `colour`.
  bool framesShow(std::uint32_t colour) {
    for (int round = 0; round < 200; ++round) {
      session->waitUntil([&] {
        env.runUntilIdle();
        return colourOfNewestFrame() == colour;
      }, 20ms);
      if (colourOfNewestFrame() == colour) return true;
      env.advance(100ms);
    }
    return false;
  }

  runtime::TestEnv env;
  foundation::SystemLog log{false};
  std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("SourceHidingOverX11-" + std::to_string(::getpid()));
  std::unique_ptr<x11::testing::X11Session> session;
  std::unique_ptr<x11::X11Desktop> desktop;
  std::unique_ptr<desktop::VirtualDisplays> virtualDisplays;
  std::optional<AXWindowNumber> windowNumbers;
  std::optional<AppInfoCache> appInfo;
  std::optional<WindowOcclusion> occlusion;
  std::optional<WindowServerDirectory> directory;
  std::optional<x11::X11ScreenCapture> capture;
  std::shared_ptr<ScreenCaptureProvider> provider;
  std::shared_ptr<SystemWindowManipulator> manipulator;
  std::shared_ptr<VirtualDisplayStage> stage;
  std::shared_ptr<testing::FakeWorkspaceObserver> workspace = std::make_shared<testing::FakeWorkspaceObserver>(env);
  std::shared_ptr<testing::FakeWindowDirectory> windows = std::make_shared<testing::FakeWindowDirectory>(env);
  std::shared_ptr<SourceHidingManager> manager;
  std::optional<x11::testing::X11TestWindows> client_;
  CaptureStreamRef pinCapture;
  std::shared_ptr<std::vector<CapturedFrame>> received = std::make_shared<std::vector<CapturedFrame>>();
};

TEST_F(SourceHidingOverX11Test, AHiddenSourceLiesOffEveryOutputKeepsDrawingForItsPinAndComesBack) {
  const auto id = client_->open({.x = 300, .y = 200, .width = 400, .height = 300, .color = kFirstColor, .title = "Notes"}).value();
  session->watch(id);
  ASSERT_TRUE(session->waitUntil([&] { return describe(id).has_value(); }));
  const AppWindow window = *describe(id);
  const Rect recorded = window.frame;
  ASSERT_TRUE(recorded.intersects(kOutput));
  startPinCapture(window);
  ASSERT_TRUE(framesShow(kFirstColor)) << "the pin shows the window where it stands";

  const PinID pin(*Uuid::parse("00000000-0000-4000-8000-000000000001"));
  run(manager->bindPin(pin, window, true), manager->executor());
  ASSERT_TRUE(isOnStage(describe(id)->frame)) << "only the stage's own monitor covers it";
  EXPECT_TRUE(provider->isOnStage(id));

  ASSERT_TRUE(client_->fill(id, 0, 0, 400, 300, kSecondColor));
  EXPECT_TRUE(framesShow(kSecondColor)) << "the window keeps drawing on the stage, and its pin sees it";

  run(manager->setAutoHide(false, pin, std::nullopt), manager->executor());
  ASSERT_TRUE(session->waitUntil([&] { return describe(id)->frame == recorded; }));
  EXPECT_FALSE(provider->isOnStage(id));
  EXPECT_TRUE(manager->placement(id)->isVisible());
}

}  // namespace
}  // namespace zelvora
