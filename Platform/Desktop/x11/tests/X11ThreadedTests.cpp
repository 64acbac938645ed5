// The backend on real threads, as the application runs it: queries from several tasks of the pool
// at once, while windows open and close and the event loop reads events on its own executor.
#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>

#include "Platform/Desktop/x11/X11Desktop.hpp"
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

}  // namespace
}  // namespace zelvora::desktop::x11
