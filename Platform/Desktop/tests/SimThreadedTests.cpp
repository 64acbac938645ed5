// The simulated desktop on real threads: scripting and queries from many tasks at once, and
// notifications delivered on the subscriber's own executor with the desktop's lock let go. Runs
// under ThreadSanitizer (label "threaded"), which reports any access outside the lock.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <future>
#include <map>
#include <string>
#include <vector>

#include "Platform/Desktop/sim/Sim.hpp"
#include "Platform/Runtime/Runtime.hpp"
#include "Platform/Runtime/testing/ThreadedEnv.hpp"

namespace zelvora::desktop {
namespace {

using namespace std::chrono_literals;

constexpr runtime::Duration kPatience = 60s;  // generous: under ThreadSanitizer on a busy machine a run takes several seconds
// How long a notification handler waits for the desktop to answer another thread. Far more than a
// free desktop ever needs; a handler called under the lock makes the answer wait for it instead.
constexpr auto kProbePatience = 2s;
constexpr std::int32_t kOwnPID = 1;
constexpr int kApps = 4;
constexpr int kRounds = 20;
constexpr int kExtraDisplays = 3;

std::int32_t pidOf(int app) { return 100 + app; }
std::string nameOf(std::int32_t pid) { return "App " + std::to_string(pid); }
std::string bundleURLOf(std::int32_t pid) { return "/Applications/App" + std::to_string(pid) + ".app"; }

// The frames windows move through, in this order. Every field differs from one frame to the next,
// so a frame read half before and half after a move is no frame of this table.
Rect frame(int index) { return Rect(10.0 * index, 5.0 * index, 300.0 + index, 200.0 + index); }

// The index of `rect` in the frame table; -1 when it is none of them (a torn read).
int frameIndex(const Rect& rect) {
  const int index = static_cast<int>(rect.origin.x / 10.0);
  return index >= 0 && index <= kRounds && rect == frame(index) ? index : -1;
}

PixelImage imageFor(const Rect& frame) {
  return PixelImage(static_cast<std::size_t>(frame.width()), static_cast<std::size_t>(frame.height()));
}

// Empty before the first drawing, then always the size of one of the frames.
bool isDrawnImage(const PixelImage& pixels) {
  if (pixels.width() == 0) return true;
  const int index = static_cast<int>(pixels.width()) - 300;
  return index >= 0 && index <= kRounds && pixels.width() == imageFor(frame(index)).width() &&
         pixels.height() == imageFor(frame(index)).height();
}

class SimThreadedTest : public ::testing::Test {
 protected:
  // Outlives the pool: completions posted to it may run until the pool has stopped.
  std::atomic<int> completions{0};
  runtime::ThreadedEnv env{8};
  Sim sim{kOwnPID};
};

// What a query task checks while the desktop changes under it. Each query is one look at the
// desktop; between two looks only forward changes happen: a window's frame only advances through
// the table, an application once ended stays ended and keeps no window.
class Observer {
 public:
  explicit Observer(Sim& sim) : sim_(sim) {}

  void lookOnce() {
    std::map<std::int32_t, bool> ended;
    for (int app = 0; app < kApps; ++app) {
      const auto running = sim_.runningApplication(pidOf(app));
      ended[pidOf(app)] = running && running->isTerminated;
    }
    checkWindowList(ended);
    checkElementTrees(ended);
    checkDisplays();
  }

  std::vector<std::string> faults;

 private:
  void checkWindowList(const std::map<std::int32_t, bool>& ended) {
    const auto list = sim_.copyWindowList(WindowListOption::all, 0);
    if (!list) return fault("the window list could not be read");
    for (const auto& entry : *list) {
      const auto window = static_cast<WindowNumber>(entry.number.value_or(0));
      const std::int32_t owner = entry.ownerPID.value_or(0);
      if (ended.contains(owner) && ended.at(owner)) fault("a window of an ended application is listed");
      // Read in the same look as the window: its application is there with it.
      if (entry.ownerName != nameOf(owner)) fault("a listed window has no application name");
      advance(window, entry.bounds.value_or(Rect()), "window list");
      if (const auto pixels = sim_.pixels(window); pixels && !isDrawnImage(*pixels)) {
        fault("a window's pixels are none of the images drawn into it");
      }
    }
  }

  void checkElementTrees(const std::map<std::int32_t, bool>& ended) {
    for (const auto& [pid, hasEnded] : ended) {
      const auto windows = sim_.copyAttributeValue(sim_.applicationElement(pid), "AXWindows");
      if (!windows) {
        // Not yet started, or ended meanwhile.
        if (hasEnded && windows.error() != AXError::cannotComplete) fault("an ended application answers wrongly");
        continue;
      }
      if (hasEnded) fault("an ended application still answers");
      for (const auto& element : std::get<std::vector<ElementRef>>(*windows)) checkWindowElement(element);
    }
  }

  void checkWindowElement(ElementRef element) {
    std::uint32_t window = 0;
    if (sim_.windowNumber(element, window) != AXError::success) return;  // closed meanwhile
    static constexpr std::array<std::string_view, 2> kFrame{"AXPosition", "AXSize"};
    const auto values = sim_.copyMultipleAttributeValues(element, kFrame);
    if (!values) return;  // the application ended meanwhile
    const auto* position = std::get_if<Point>(&*(*values)[0]);
    const auto* size = std::get_if<Size>(&*(*values)[1]);
    if (position == nullptr || size == nullptr) return;  // closed meanwhile: both are errors then
    advance(window, Rect(*position, *size), "window element");
  }

  void checkDisplays() {
    const auto displays = sim_.activeDisplays();
    if (!displays) return fault("the displays could not be read");
    if (displays->size() < displayCount_) fault("a display went away");
    displayCount_ = displays->size();
    for (const auto display : *displays) {
      if (sim_.displayBounds(display).width() <= 0) fault("an active display has no bounds");
    }
    if (sim_.screens().size() < displayCount_) fault("fewer screens than active displays");
  }

  // A window's frame is whole and never older than one seen before.
  void advance(WindowNumber window, const Rect& bounds, const char* source) {
    const int index = frameIndex(bounds);
    if (index < 0) return fault(std::string("torn frame in the ") + source);
    int& seen = latestFrame_[window];
    if (index < seen) fault(std::string("the ") + source + " shows an older frame than seen before");
    seen = std::max(seen, index);
  }

  void fault(std::string what) { faults.push_back(std::move(what)); }

  Sim& sim_;
  std::map<WindowNumber, int> latestFrame_;
  std::size_t displayCount_ = 0;
};

// One application's life, scripted from one task: windows open, move through the frame table, get
// drawn into, raised, closed; the application is activated and finally quits. Answers the
// activations the desktop accepted.
int scriptApplication(Sim& sim, std::int32_t pid, const runtime::Executor& completionExecutor,
                      std::atomic<int>& completions) {
  sim.addApp({.pid = pid, .bundleID = "com.example.app" + std::to_string(pid), .name = nameOf(pid),
              .bundleURL = bundleURLOf(pid)});
  int activations = 0;
  std::vector<WindowNumber> windows;
  for (int round = 0; round <= kRounds; ++round) {
    if (round % 5 == 0) {
      // Windows come and go; the oldest one closes, a fresh one opens at the round's frame.
      if (windows.size() >= 2) {
        sim.closeWindow(windows.front());
        windows.erase(windows.begin());
      }
      windows.push_back(sim.openWindow({.owner = pid, .bounds = frame(round), .title = "Window"}));
    }
    for (const auto window : windows) {
      sim.setBounds(window, frame(round));
      sim.draw(window, imageFor(frame(round)));
    }
    sim.raise(windows.back());
    if (const auto element = sim.windowElement(windows.front())) (void)sim.performAction(*element, "AXRaise");
    if (round % 4 == 0 && sim.activate(pid)) ++activations;
  }
  auto finished = [&completions](std::optional<OpenError> error) {
    if (!error) ++completions;
  };
  sim.openApplication(bundleURLOf(pid), OpenConfiguration{}, completionExecutor, std::move(finished));
  ++activations;  // opening a running application with activation activates it
  sim.quitApp(pid);
  return activations;
}

TEST_F(SimThreadedTest, ScriptingAndQueriesFromManyTasksAgree) {
  sim.addDisplay({.bounds = {0, 0, 1440, 900}});
  std::atomic<int> scriptersLeft{kApps + 1};

  for (int app = 0; app < kApps; ++app) {
    auto script = [&, pid = pidOf(app)]() -> runtime::Async<void> {
      (void)scriptApplication(sim, pid, env.concurrent(), completions);
      --scriptersLeft;
      co_return;
    };
    runtime::spawn(env, env.concurrent(), "script", std::move(script));
  }
  auto arrangeDisplays = [&]() -> runtime::Async<void> {
    for (int display = 1; display <= kExtraDisplays; ++display) {
      sim.addDisplay({.bounds = {1440.0 * display, 0, 1440, 900}});
      sim.movePointer({1440.0 * display + 10, 10});
    }
    --scriptersLeft;
    co_return;
  };
  runtime::spawn(env, env.concurrent(), "displays", std::move(arrangeDisplays));

  constexpr int kObservers = 3;
  std::array<std::vector<std::string>, kObservers> faults;
  for (auto& observerFaults : faults) {
    auto observe = [&]() -> runtime::Async<void> {
      Observer observer(sim);
      do observer.lookOnce();
      while (scriptersLeft.load() > 0);
      observer.lookOnce();  // and once more on the finished desktop
      observerFaults = std::move(observer.faults);
      co_return;
    };
    runtime::spawn(env, env.concurrent(), "observe", std::move(observe));
  }

  ASSERT_TRUE(env.waitForTasks(kPatience));
  for (const auto& observerFaults : faults) EXPECT_EQ(observerFaults, std::vector<std::string>{});
  // Every application quit: nothing of theirs is left.
  EXPECT_EQ(sim.copyWindowList(WindowListOption::all, 0)->size(), 0u);
  EXPECT_EQ(sim.activeDisplays()->size(), static_cast<std::size_t>(1 + kExtraDisplays));
}

// What the subscriber sees, touched only on its own serial executor (ThreadSanitizer checks that).
struct Deliveries {
  std::map<std::int32_t, int> activations;
  std::map<std::int32_t, int> terminations;
  std::vector<std::string> faults;
};

TEST_F(SimThreadedTest, NotificationsArriveOnTheSubscribersExecutorOutsideTheLockExactlyOnce) {
  const runtime::Executor subscriber = env.makeSerial("subscriber");
  Deliveries deliveries;
  std::atomic<bool> lockHeldSeen{false};

  // Asks the desktop something from another thread and waits, bounded, for the answer. A handler
  // called while the desktop's lock is held makes this time out instead of hanging the test.
  auto desktopAnswersMeanwhile = [&](std::int32_t pid) {
    if (lockHeldSeen.load()) return false;
    auto answered = std::make_shared<std::promise<bool>>();
    auto answer = answered->get_future();
    auto ask = [&, pid, answered]() -> runtime::Async<void> {
      answered->set_value(sim.runningApplication(pid).has_value());
      co_return;
    };
    runtime::spawn(env, env.concurrent(), "probe", std::move(ask));
    if (answer.wait_for(kProbePatience) != std::future_status::ready) {
      lockHeldSeen = true;
      return false;
    }
    return answer.get();
  };
  auto receive = [&](const char* kind, std::map<std::int32_t, int>& counts, const RunningApplication& app) {
    if (!runtime::isCurrent(subscriber)) deliveries.faults.push_back(std::string(kind) + " off the subscriber's executor");
    if (!desktopAnswersMeanwhile(app.pid)) deliveries.faults.push_back(std::string(kind) + " under the desktop's lock");
    if (deliveries.terminations[app.pid] != 0) deliveries.faults.push_back(std::string(kind) + " after termination");
    ++counts[app.pid];
  };
  auto onActivation = [&](RunningApplication app) {
    if (!app.isActive) deliveries.faults.push_back("activated application not active");
    receive("activation", deliveries.activations, app);
  };
  auto onTermination = [&](RunningApplication app) {
    if (!app.isTerminated) deliveries.faults.push_back("terminated application not terminated");
    receive("termination", deliveries.terminations, app);
  };
  Subscription activations = sim.observeActivations(subscriber, onActivation);
  Subscription terminations = sim.observeTerminations(subscriber, onTermination);

  std::array<int, kApps> expectedActivations{};
  for (int app = 0; app < kApps; ++app) {
    auto script = [&, app]() -> runtime::Async<void> {
      expectedActivations[app] = scriptApplication(sim, pidOf(app), subscriber, completions);
      co_return;
    };
    // One application is scripted from the subscriber's own executor: a handler run inline there
    // would look current and still hold the lock.
    runtime::spawn(env, app == 0 ? subscriber : env.concurrent(), "script", std::move(script));
  }
  ASSERT_TRUE(env.waitForTasks(kPatience));

  // Everything was posted by now; a task queued behind it on the same executor runs last.
  auto drained = []() -> runtime::Async<void> { co_return; };
  runtime::spawn(env, subscriber, "drain", std::move(drained));
  ASSERT_TRUE(env.waitForTasks(kPatience));

  EXPECT_EQ(deliveries.faults, std::vector<std::string>{});
  for (int app = 0; app < kApps; ++app) {
    EXPECT_EQ(deliveries.activations[pidOf(app)], expectedActivations[app]) << "application " << pidOf(app);
    EXPECT_EQ(deliveries.terminations[pidOf(app)], 1) << "application " << pidOf(app);
  }
  EXPECT_EQ(completions.load(), kApps);
}

}  // namespace
}  // namespace zelvora::desktop
