// The composition over the X11 desktop of a private Xvfb with openbox: the window list and capture
// work through it, every interface the desktop hands out answers, and with no stage source hiding
// is absent and reported unsupported.
// g++ 12 takes asio's recycling allocator of coroutine frames for a mismatched delete; each frame
// is allocated and freed by the same awaitable_frame_base operators.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "PinCore/testing/RunInTest.hpp"
#include "PinSystem/CarbonHotkeyRegistry.hpp"
#include "PinSystem/EventTapPointerInterceptor.hpp"
#include "Platform/Desktop/x11/X11ScreenCapture.hpp"
#include "Platform/Desktop/x11/testing/X11Session.hpp"
#include "Platform/Desktop/x11/testing/X11TestWindows.hpp"
#include "Platform/Runtime/Runtime.hpp"
#include "Platform/Runtime/testing/TestEnv.hpp"
#include "Zelvora/Composition.hpp"
#include "Zelvora/LogFile.hpp"
#include "Zelvora/tests/LogTestSupport.hpp"

namespace zelvora {
namespace {

using namespace std::chrono_literals;
namespace x11testing = desktop::x11::testing;

// The test window's one colour, 0xRRGGBB.
constexpr std::uint32_t kColor = 0x3366CC;

class CompositionX11Test : public ::testing::Test {
 protected:
  void SetUp() override {
    // The desktop writes to the X server's socket; a server that goes first must not end the test.
    ::signal(SIGPIPE, SIG_IGN);
    auto started = x11testing::X11Session::start();
    ASSERT_TRUE(started) << started.error();
    session = std::move(*started);
    choice.emplace(DesktopChoice::choose(
        env, log, DesktopRequest{.demo = false, .displayName = session->displayName(), .ownPID = ::getpid()}));
    ASSERT_NE(choice->x11(), nullptr) << "the X11 desktop was not chosen";
    auto client = x11testing::X11TestWindows::start(*session);
    ASSERT_TRUE(client);
    windows.emplace(std::move(*client));

    registry = CarbonHotkeyRegistry::make(env, choice->hotKeys());
    const std::string dataFolder = data.path().string();
    EnvironmentLookup environment = [dataFolder](std::string_view name) -> std::optional<std::string> {
      if (name == "PIN_DATA_DIR") return dataFolder;
      return std::nullopt;
    };
    composition = Composition::make(env, *choice, preferences, std::move(environment), registry, debugLog,
                                    EngineLog(log));
  }

  void TearDown() override {
    composition.reset();
    registry.reset();
    env.runUntilIdle();
    if (choice) choice->release();
    env.runUntilIdle();
  }

  // Runs the environment's ready work after each X event until the condition holds (5 s at most).
  bool waitFor(const std::function<bool()>& condition) {
    return session->waitUntil([&] {
      env.runUntilIdle();
      return condition();
    });
  }

  // Opens a window of one colour and waits until the composition's window list has it.
  desktop::WindowNumber openListedWindow() {
    const auto window = windows->open({.x = 300, .y = 200, .width = 240, .height = 160, .color = kColor,
                                       .title = "Composed"});
    EXPECT_TRUE(window);
    if (!window) return 0;
    session->watch(*window);
    EXPECT_TRUE(waitFor([&] { return isListed(*window); })) << "the window never showed in the list";
    return *window;
  }

  bool isListed(desktop::WindowNumber window) {
    const auto listed = composition->windows()->onScreenWindows();
    return std::any_of(listed.begin(), listed.end(), [&](const AppWindow& each) { return each.id == window; });
  }

  testing::TemporaryFolder data;
  testing::TemporaryFolder logs;
  runtime::TestEnv env;
  foundation::SystemLog log{false};
  LogFile logFile{logs.path(), LogFile::standardMaxBytes, LogFile::standardMaxFiles, env,
                  LogFile::Options{[](std::string_view) {}, "UTC"}};
  DebugLog debugLog{false, logFile, env};
  AppPreferences preferences{foundation::UserDefaults::inMemory()};
  std::unique_ptr<x11testing::X11Session> session;
  std::optional<DesktopChoice> choice;
  std::optional<x11testing::X11TestWindows> windows;
  std::shared_ptr<CarbonHotkeyRegistry> registry;
  std::unique_ptr<Composition> composition;
};

TEST_F(CompositionX11Test, TheWindowListShowsTheSessionsWindowsAndTheProviderCapturesOne) {
  const desktop::WindowNumber window = openListedWindow();
  ASSERT_NE(window, 0u);
  const AppWindow source = composition->windows()->describe(window).value();
  EXPECT_EQ(source.title, "Composed");

  auto started = testing::runInTest(env, composition->services().capture->startCapture(source, Rect(20, 10, 100, 60),
                                                                                      RefreshMode::periodic));
  ASSERT_TRUE(started && started->has_value()) << "the capture did not start";
  const CaptureStreamRef stream = started->value();
  auto received = std::make_shared<std::vector<CapturedFrame>>();
  runtime::TaskBody reader = [frames = stream->frames(), received]() -> runtime::Async<void> {
    while (true) {
      auto frame = co_await frames.next();
      if (!frame) co_return;
      received->push_back(std::move(*frame));
    }
  };
  runtime::spawn(env, env.mainActor(), "pin frames", std::move(reader));
  EXPECT_TRUE(session->waitUntil([&] {
    env.advance(100ms);
    return !received->empty();
  })) << "no frame arrived";
  ASSERT_FALSE(received->empty());
  EXPECT_EQ(received->back().region, Rect(20, 10, 100, 60));
  const ImageRef image = received->back().makeImage();
  ASSERT_TRUE(image);
  const auto pixel = image->row(image->height() / 2).subspan(4 * (image->width() / 2), 4);
  EXPECT_EQ(pixel[0], 0xCC);
  EXPECT_EQ(pixel[1], 0x66);
  EXPECT_EQ(pixel[2], 0x33);
  EXPECT_TRUE(testing::runInTest(env, stream->stop()));
}

TEST_F(CompositionX11Test, WithoutAStageSourceHidingIsAbsentAndReportedUnsupported) {
  EXPECT_FALSE(composition->hasStage());
  EXPECT_FALSE(composition->hiding());
  EXPECT_FALSE(composition->hidingPort());
  EXPECT_FALSE(composition->coveredSourcesPort());
  CapabilityTable table;
  table.set(Capability::elementTree, CapabilityStatus::available());
  composition->applyBuildCapabilities(table);
  const CapabilityStatus unsupported = CapabilityStatus::unavailable(UnavailableReason::systemUnsupported());
  EXPECT_EQ(table[Capability::hideSource], unsupported);
  EXPECT_EQ(table[Capability::takeOverSystemHiding], unsupported);
  EXPECT_EQ(composition->pinCapabilities(table)[Capability::hideSource], unsupported);
}

TEST_F(CompositionX11Test, EveryInterfaceOfTheDesktopAnswers) {
  DesktopChoice& desktop = *choice;
  EXPECT_EQ(desktop.virtualDisplays(), nullptr) << "Xvfb cannot grow its root";
  // Hot keys, pointer taps, monitors and the cursor are the backend's own.
  auto hotkey = registry->registerHotkey(Hotkey::startPicking, [] {});
  ASSERT_TRUE(hotkey) << "the start-picking hot key was refused";
  (*hotkey)->cancel();
  EventTapPointerInterceptor interceptor(env, desktop.eventTaps(), desktop.displays(), desktop.accessibility(),
                                         desktop.workspace());
  auto interception = interceptor.begin([](const PointerEvent&) { return PointerDecision::passThrough; });
  ASSERT_TRUE(interception) << "pointer interception was refused";
  (*interception)->cancel();
  const auto monitor = desktop.eventMonitors().addGlobalMonitor(0x2, env.mainActor(), [](const desktop::InputEvent&) {});
  ASSERT_TRUE(monitor);
  desktop.eventMonitors().removeMonitor(*monitor);
  EXPECT_TRUE(desktop.cursor().pointerLocation());
  EXPECT_TRUE(desktop.privacyAccess().preflightScreenCaptureAccess());
  EXPECT_NE(dynamic_cast<desktop::x11::X11ScreenCapture*>(&desktop.screenCapture()), nullptr);
  EXPECT_TRUE(desktop.screenCapture().hasScreenCapturePermission());
  ASSERT_TRUE(desktop.displayRegistry().activeDisplays());
  EXPECT_EQ(desktop.displayRegistry().activeDisplays()->size(), 1u) << "the X server's one monitor";
  EXPECT_TRUE(desktop.applications().runningApplications().empty());
  EXPECT_FALSE(desktop.accessibilityObservers().createObserver(1, {}));
  // What X11 never offers answers its absence.
  EXPECT_FALSE(desktop.browserAutomation().scriptInterpreter());
  EXPECT_FALSE(desktop.windowServerLibraries().open("/usr/lib/libX11.so.6"));
  EXPECT_FALSE(desktop.defaultsSuites().openSuite("com.apple.dock"));
}

}  // namespace
}  // namespace zelvora
