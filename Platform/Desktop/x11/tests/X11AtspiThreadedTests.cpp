// The element trees on real threads: tree reads and hit tests from several tasks of the pool at
// once while observers come and go and the application changes; every request goes through the one
// AT-SPI thread.
#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <deque>

#include "Platform/Desktop/x11/X11Desktop.hpp"
#include "Platform/Desktop/x11/testing/X11AtspiTestSession.hpp"
#include "Platform/Desktop/x11/testing/X11Session.hpp"
#include "Platform/Runtime/Runtime.hpp"
#include "Platform/Runtime/testing/ThreadedEnv.hpp"

namespace zelvora::desktop::x11 {
namespace {

using namespace std::chrono_literals;

// How many elements a breadth-first read of role and children reaches below `root`.
std::size_t treeSize(X11Desktop& desktop, ElementRef root) {
  static constexpr std::string_view kNames[] = {"AXRole", "AXChildren"};
  std::deque<ElementRef> queue{root};
  std::size_t read = 0;
  while (!queue.empty() && read < 100) {
    const auto values = desktop.copyMultipleAttributeValues(queue.front(), kNames);
    queue.pop_front();
    ++read;
    if (!values || !(*values)[1]) continue;
    if (const auto* children = std::get_if<std::vector<ElementRef>>(&*(*values)[1])) {
      queue.insert(queue.end(), children->begin(), children->end());
    }
  }
  return read;
}

TEST(X11AtspiThreadedTest, TreeReadsFromManyTasksWhileObserversComeAndGo) {
  ::signal(SIGPIPE, SIG_IGN);
  ASSERT_TRUE(testing::privateSessionBus());
  runtime::ThreadedEnv env(4);
  foundation::SystemLog log{false};
  auto session = testing::X11Session::start();
  ASSERT_TRUE(session) << session.error();
  auto opened = openX11Desktop(env, log, (*session)->displayName());
  ASSERT_TRUE(opened);
  auto& desktop = **opened;
  auto app = testing::X11AtspiTestApplication::start(**session, {});
  ASSERT_TRUE(app);
  const ElementRef window{app->pid(), app->window()};
  std::size_t expected = 0;
  ASSERT_TRUE((*session)->waitUntil([&] { return (expected = treeSize(desktop, window)) >= 8; }, 10s));

  std::atomic<int> failures = 0;
  std::atomic<int> finished = 0;
  for (int task = 0; task < 4; ++task) {
    auto body = [&desktop, &failures, &finished, window, expected]() -> runtime::Async<void> {
      for (int round = 0; round < 10; ++round) {
        if (treeSize(desktop, window) != expected) ++failures;
        const auto bounds = desktop.copyAttributeValue(window, "AXPosition");
        if (!bounds || !desktop.elementAtPosition(std::get<Point>(*bounds))) ++failures;
      }
      ++finished;
      co_return;
    };
    runtime::spawn(env, env.concurrent(), "atspi.reads", std::move(body));
  }
  auto& observers = desktop.accessibilityObservers();
  for (int round = 0; round < 5; ++round) {
    const auto observer = observers.createObserver(app->pid(), [](ElementRef, const std::string&) {});
    ASSERT_TRUE(observer);
    EXPECT_EQ(observers.addNotification(*observer, desktop.applicationElement(app->pid()), "AXTitleChanged"),
              AXError::success);
    observers.attachObserver(*observer, env.concurrent());
    ASSERT_TRUE(app->command("label Round " + std::to_string(round)));
    observers.releaseObserver(*observer);
  }
  EXPECT_TRUE((*session)->waitUntil([&] { return finished == 4; }, 60s));
  EXPECT_EQ(failures, 0);
  opened->reset();
  EXPECT_TRUE(env.waitForTasks(10s));
}

}  // namespace
}  // namespace zelvora::desktop::x11

// GLib locks with futexes of its own, which ThreadSanitizer does not see: what other threads hand
// to the AT-SPI thread's main context (which GLib documents as safe) would read as races inside
// GLib.
extern "C" const char* __tsan_default_suppressions() { return "race:libglib-2.0.so\n"; }
