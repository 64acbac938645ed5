// The backend on real threads, as the application runs it: queries from several tasks of the pool
// at once, while windows open and close and the event loop reads events on its own executor.
#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>

#include "Platform/Desktop/x11/X11Desktop.hpp"
#include "Platform/Desktop/x11/X11EventTaps.hpp"
#include "Platform/Desktop/x11/X11HotKeys.hpp"
#include "Platform/Desktop/x11/X11ScreenCapture.hpp"
#include "Platform/Desktop/x11/testing/X11InputClient.hpp"
#include "Platform/Desktop/x11/testing/X11Session.hpp"
#include "Platform/Desktop/x11/testing/X11TestWindows.hpp"
#include "Platform/Runtime/Runtime.hpp"
#include "Platform/Runtime/testing/ThreadedEnv.hpp"

namespace zelvora::desktop::x11 {
namespace {

using namespace std::chrono_literals;

TEST(X11ThreadedTest, QueriesFromManyTasksWhileWindowsComeAndGo) {
  ::signal(SIGPIPE, SIG_IGN);
  runtime::ThreadedEnv env(4);
  foundation::SystemLog log{false};
  auto session = testing::X11Session::start();
  ASSERT_TRUE(session) << session.error();
  auto opened = openX11Desktop(env, log, (*session)->displayName());
  ASSERT_TRUE(opened);
  auto& desktop = **opened;
  auto client = testing::X11TestWindows::start(**session);
  ASSERT_TRUE(client);
  const auto kept = client->open({.x = 50, .y = 50, .title = "kept"}).value();
  const auto pid = client->pid();

  // Activations are delivered to the pool while the queries run (openbox activates new windows).
  const auto subscription = desktop.observeActivations(env.concurrent(), [](RunningApplication) {});
  std::atomic<int> failures = 0;
  std::atomic<int> finished = 0;
  for (int task = 0; task < 4; ++task) {
    auto body = [&desktop, &failures, &finished, kept, pid]() -> runtime::Async<void> {
      for (int round = 0; round < 25; ++round) {
        const auto list = desktop.copyWindowList(WindowListOption::all, 0);
        const std::vector<WindowNumber> asked{kept};
        const auto described = desktop.describeWindows(asked);
        const auto image = desktop.readWindowPixels(kept);
        const auto title = desktop.copyAttributeValue(ElementRef{pid, kept}, "AXTitle");
        const bool answered = list && described && described->size() == 1 && image && image->width() == 200 &&
                              title && *title == AXValue(std::string("kept")) && desktop.runningApplication(pid) &&
                              desktop.activeDisplays() && !desktop.screens().empty();
        if (!answered) ++failures;
      }
      ++finished;
      co_return;
    };
    runtime::spawn(env, env.concurrent(), "x11.queries", std::move(body));
  }
  // Windows come and go meanwhile.
  for (int round = 0; round < 5; ++round) {
    const auto window = client->open({.x = 300 + 20 * round, .y = 300, .title = "passing"});
    ASSERT_TRUE(window);
    ASSERT_TRUE(client->close(*window));
  }
  // The backend's own tasks (its event loop, its process watches) live as long as it does.
  EXPECT_TRUE((*session)->waitUntil([&] { return finished == 4; }, 30s));
  EXPECT_EQ(failures, 0);
  opened->reset();
  EXPECT_TRUE(env.waitForTasks(10s));
}

// Counts the frames of a stream, from its queue.
struct CountingOutput : StreamOutput, StreamDelegate {
  void didOutputSampleBuffer(DisplayStream&, const SampleBuffer& buffer, StreamOutputType) override {
    if (buffer.imageBuffer) ++complete;
  }
  void didStopWithError(DisplayStream&, ScreenCaptureError) override { ++stops; }
  std::atomic<int> complete = 0;
  std::atomic<int> stops = 0;
};

TEST(X11ThreadedTest, StreamsChangeAndStopFromManyTasksWhileFramesArrive) {
  ::signal(SIGPIPE, SIG_IGN);
  runtime::ThreadedEnv env(4);
  foundation::SystemLog log{false};
  auto session = testing::X11Session::start();
  ASSERT_TRUE(session) << session.error();
  auto opened = openX11Desktop(env, log, (*session)->displayName());
  ASSERT_TRUE(opened);
  auto client = testing::X11TestWindows::start(**session);
  ASSERT_TRUE(client);
  const auto window = client->open({.x = 50, .y = 50, .width = 300, .height = 200, .title = "streamed"}).value();
  auto capture = std::make_unique<X11ScreenCapture>(**opened, env);
  ASSERT_TRUE((*session)->waitUntil([&] { return capture->makeWindowFilter({.windowID = window, .frame = {}}).has_value(); }));

  const StreamConfiguration configuration{.minimumFrameInterval = 5ms, .sourceRect = Rect(0, 0, 100, 100)};
  std::vector<std::shared_ptr<CountingOutput>> outputs;
  std::vector<std::shared_ptr<DisplayStream>> streams;
  for (int index = 0; index < 3; ++index) {
    auto output = std::make_shared<CountingOutput>();
    auto stream = capture->makeWindowStream({window, 1}, configuration, output).value();
    ASSERT_TRUE(stream->addStreamOutput(output, StreamOutputType::screen, env.makeSerial("frames")));
    outputs.push_back(output);
    streams.push_back(stream);
  }
  std::atomic<int> finished = 0;
  for (const auto& stream : streams) {
    auto body = [stream, &finished]() -> runtime::Async<void> {
      co_await stream->startCapture();
      for (int round = 0; round < 20; ++round) {
        const StreamConfiguration changed{.minimumFrameInterval = round % 2 == 0 ? 5ms : 7ms,
                                          .sourceRect = Rect(round, round, 100 + round, 80)};
        co_await stream->updateConfiguration(changed);
      }
      ++finished;
    };
    runtime::spawn(env, env.concurrent(), "x11.stream", std::move(body));
  }
  EXPECT_TRUE((*session)->waitUntil([&] {
    return finished == 3 && std::all_of(outputs.begin(), outputs.end(), [](const auto& output) { return output->complete > 0; });
  }, 30s));
  // Then each redraw reaches every stream as a complete frame.
  for (int round = 0; round < 3; ++round) {
    std::vector<int> before;
    for (const auto& output : outputs) before.push_back(output->complete);
    ASSERT_TRUE(client->fill(window, 10 * round, 10, 10, 10, 0xFF0000));
    EXPECT_TRUE((*session)->waitUntil([&] {
      for (std::size_t index = 0; index < outputs.size(); ++index) {
        if (outputs[index]->complete <= before[index]) return false;
      }
      return true;
    }, 30s)) << "round " << round;
  }

  // One stream is stopped by its owner, then the window closes under the others; the service goes
  // away while they may still be reading.
  std::atomic<bool> stopped = false;
  auto stopper = [stream = streams.front(), &stopped]() -> runtime::Async<void> {
    co_await stream->stopCapture();
    stopped = true;
  };
  runtime::spawn(env, env.concurrent(), "x11.stop", std::move(stopper));
  ASSERT_TRUE((*session)->waitUntil([&] { return stopped.load(); }, 30s));
  ASSERT_TRUE(client->close(window));
  EXPECT_TRUE((*session)->waitUntil([&] { return outputs[1]->stops == 1 && outputs[2]->stops == 1; }, 30s));
  EXPECT_EQ(outputs[0]->stops, 0);
  capture.reset();
  streams.clear();
  opened->reset();
  EXPECT_TRUE(env.waitForTasks(10s));
}

// Tasks switch a tap on and off, make and end other taps and register and unregister hot keys at
// once; afterwards the tap decides clicks as its last state says.
TEST(X11ThreadedTest, TapsAndHotKeysChangeFromManyTasksAtOnce) {
  ::signal(SIGPIPE, SIG_IGN);
  runtime::ThreadedEnv env(4);
  auto session = testing::X11Session::start();
  ASSERT_TRUE(session) << session.error();
  const auto display = (*session)->displayName();
  testing::X11InputClient user(display);
  user.openWindow(300, 300, 200, 150);
  auto taps = X11EventTaps::open(env, display);
  auto hotKeys = X11HotKeys::open(env, display);
  ASSERT_TRUE(taps && hotKeys);
  std::atomic<int> consumed = 0;
  auto consume = [&consumed](std::uint32_t, const InputEvent&) -> std::optional<InputEvent> {
    ++consumed;
    return std::nullopt;
  };
  const auto tap = (*taps)->createTap(TapLocation::session, TapPlacement::headInsert, TapOptions::active,
                                      eventMaskBit(InputEventType::leftMouseDown), consume);
  ASSERT_TRUE(tap);
  (*taps)->attachTap(*tap, env.mainActor());

  std::atomic<int> failures = 0;
  std::atomic<int> finished = 0;
  auto flip = [&, id = *tap]() -> runtime::Async<void> {
    for (int round = 0; round < 50; ++round) (*taps)->enableTap(id, round % 2 == 1);
    ++finished;
    co_return;
  };
  auto churn = [&]() -> runtime::Async<void> {
    auto pass = [](std::uint32_t, const InputEvent& event) { return std::optional(event); };
    for (int round = 0; round < 20; ++round) {
      const auto other = (*taps)->createTap(TapLocation::session, TapPlacement::tailAppend, TapOptions::active, 0xE0, pass);
      if (!other) ++failures;
      if (other) (*taps)->invalidateTap(*other);
    }
    ++finished;
    co_return;
  };
  auto keys = [&]() -> runtime::Async<void> {
    for (int round = 0; round < 20; ++round) {
      const auto answer = (*hotKeys)->registerHotKey(13, HotKeyModifier::command, {1, (*hotKeys)->takeHotKeyID()});
      if (answer.status != kHotKeyNoError || !answer.ref || (*hotKeys)->unregisterHotKey(*answer.ref) != kHotKeyNoError) {
        ++failures;
      }
    }
    ++finished;
    co_return;
  };
  runtime::spawn(env, env.concurrent(), "x11.taps.flip", std::move(flip));
  runtime::spawn(env, env.concurrent(), "x11.taps.churn", std::move(churn));
  runtime::spawn(env, env.concurrent(), "x11.hotkeys", std::move(keys));
  ASSERT_TRUE((*session)->waitUntil([&] { return finished == 3; }, 30s));
  // Afterwards the tap (switched on last) takes a click, and switched off lets one through.
  user.moveTo(350, 320);
  user.click(1);
  EXPECT_TRUE((*session)->waitUntil([&] { return consumed == 1; }, 10s));
  (*taps)->enableTap(*tap, false);
  user.click(1);
  EXPECT_TRUE((*session)->waitUntil([&] { return user.presses() == 1; }, 10s));
  EXPECT_EQ(consumed, 1);
  EXPECT_EQ(failures, 0);
  taps->reset();
  hotKeys->reset();
  EXPECT_TRUE(env.waitForTasks(10s));
}

}  // namespace
}  // namespace zelvora::desktop::x11
