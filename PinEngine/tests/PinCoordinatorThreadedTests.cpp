// The coordinator with a runtime that reports from its own thread while the main actor replaces
// it: events of the replaced runtime never reach the callback once the replacement returned, and
// the current runtime's states arrive in order.
#include <gtest/gtest.h>

#include <chrono>
#include <unordered_set>

#include "PinCore/testing/FakeCapture.hpp"
#include "PinCore/testing/FakeElementPorts.hpp"
#include "PinCore/testing/FakeWindowPorts.hpp"
#include "PinEngine/PinCoordinator.hpp"
#include "PinEngine/PinRuntime.hpp"
#include "PinEngine/testing/FakePinRuntime.hpp"
#include "PinEngine/tests/StoreTestSupport.hpp"
#include "Platform/Runtime/Runtime.hpp"
#include "Platform/Runtime/testing/ThreadedEnv.hpp"

namespace zelvora::testing {
namespace {

using namespace std::chrono_literals;

constexpr int kBurst = 2000;

// Frames of the first runtime are marked at x = 1, those of its replacement at x = 2.
PinEvent markedFrame(const PinID& id, double mark, int number) {
  return PinEvent::frame(id, CapturedFrame(ImageRef(), Rect(mark, number, 1, 1), number, std::nullopt));
}

class PinCoordinatorThreadedTest : public StoreFolderTest {};

TEST_F(PinCoordinatorThreadedTest, AReplacedRuntimeReportingFromItsOwnThreadIsSilencedOnceReplaced) {
  runtime::ThreadedEnv env;
  FakePinRuntimes runtimes(env);
  CapturedLog log;
  ManualWallClock clock;
  // Written and read on the main actor only; checked after every task has ended.
  std::vector<PinEvent> events;
  std::size_t eventsWhenReplaced = 0;
  auto emitterDone = runtime::SharedResult<bool>();

  auto scenario = [&]() -> runtime::Async<void> {
    EngineServices services(std::make_shared<FakeWindowDirectory>(env), std::make_shared<FakeElementTree>(env),
                            std::make_shared<FakeCaptureProvider>(env));
    auto coordinator = PinCoordinator::make(
        env, PinCoordinator::Setup{services, PinStore(folder() / "pins.json", clock.clock()), runtimes.factory(),
                                   EngineLog(log.log), std::nullopt, std::nullopt, nullptr, nullptr});
    coordinator->readSavedArchive();
    coordinator->onEvent = [&](const PinEvent& event) { events.push_back(event); };
    coordinator->restoreSaved();
    PickResult pick{AppWindow(1, 401, std::string("com.example.editor"), "Editor", std::string("Report"),
                              Rect(0, 0, 800, 600), true),
                    TargetSpec::fixedRegion(Rect(10, 10, 200, 100)), "Editor region", std::nullopt, Rect()};
    const PinID id = coordinator->pin(pick, Point(0, 0)).id;
    auto first = runtimes.latest(id);

    auto emitFromItsThread = [first, id, emitterDone]() -> runtime::Async<void> {
      for (int number = 0; number < kBurst; ++number) {
        first->emit(markedFrame(id, 1, number));
        first->emitState(number % 2 == 0 ? PinState::live : PinState::searching);
      }
      emitterDone.fulfil(true);
      co_return;
    };
    runtime::spawn(env, env.makeSerial("first runtime"), "first runtime reports", std::move(emitFromItsThread));

    const runtime::Instant soon = env.now() + 1ms;
    co_await runtime::sleepUntil(env, soon);
    coordinator->relocate(id);
    eventsWhenReplaced = events.size();
    co_await emitterDone.value();
    // The replacement starts once the first runtime has stopped; it reports too.
    while (runtimes.of(id).size() < 2) {
      const runtime::Instant later = env.now() + 1ms;
      co_await runtime::sleepUntil(env, later);
    }
    auto second = runtimes.latest(id);
    second->emitState(PinState::binding);
    second->emit(markedFrame(id, 2, 0));
    second->emitState(PinState::live);
    const runtime::Instant settled = env.now() + 20ms;
    co_await runtime::sleepUntil(env, settled);
    co_await coordinator->shutdown();
  };
  runtime::spawn(env, env.mainActor(), "threaded coordinator scenario", std::move(scenario));
  ASSERT_TRUE(env.waitForTasks(10s));

  std::vector<PinState> statesBefore;
  std::vector<PinState> statesAfter;
  for (std::size_t index = 0; index < events.size(); ++index) {
    const PinEvent& event = events[index];
    const bool after = index >= eventsWhenReplaced;
    if (const auto* frame = std::get_if<PinEvent::Frame>(&event.value)) {
      if (after) {
        EXPECT_EQ(frame->frame.region.origin.x, 2) << "a frame of the replaced runtime at " << index;
      }
    } else if (const auto* state = std::get_if<PinEvent::State>(&event.value)) {
      (after ? statesAfter : statesBefore).push_back(state->state);
    }
  }
  EXPECT_EQ(statesAfter, (std::vector<PinState>{PinState::binding, PinState::live}));
  // Every state of the first runtime that got through came in emission order: live, searching, ...
  for (std::size_t index = 0; index < statesBefore.size(); ++index) {
    EXPECT_EQ(statesBefore[index], index % 2 == 0 ? PinState::live : PinState::searching) << index;
  }
}

// Whether the running capture streams number `expected` after many turns of the pool; the commands
// of a turn reach the runtime through several hops, so one look is not enough.
runtime::Async<bool> settlesAt(runtime::Env& env, const FakeCaptureProvider& capture, std::size_t expected) {
  constexpr int kTurns = 2000;
  int matching = 0;
  for (int turn = 0; turn < kTurns && matching < kTurns / 10; ++turn) {
    co_await runtime::letOthersRun(env);
    std::size_t running = 0;
    for (const auto& stream : capture.streams()) running += stream->isStopped() ? 0 : 1;
    matching = running == expected ? matching + 1 : 0;
  }
  co_return matching >= kTurns / 10;
}

TEST_F(PinCoordinatorThreadedTest, OverlappingAlertPauseAndHidingCommandsLeaveTheCaptureAsTheLastOnesAsk) {
  runtime::ThreadedEnv env;
  CapturedLog log;
  ManualWallClock clock;
  const AppWindow editor(1, 401, std::string("com.example.editor"), "Editor", std::string("Report"),
                         Rect(0, 0, 800, 600), true);
  auto windows = std::make_shared<FakeWindowDirectory>(env);
  windows->show({editor});
  auto capture = std::make_shared<FakeCaptureProvider>(env);
  bool pausedWithAlertOff = false;
  bool runningAgain = false;

  auto scenario = [&]() -> runtime::Async<void> {
    EngineServices services(windows, std::make_shared<FakeElementTree>(env), capture);
    auto coordinator = PinCoordinator::make(
        env, PinCoordinator::Setup{services, PinStore(folder() / "pins.json", clock.clock()), PinRuntime::factory(env),
                                   EngineLog(log.log), std::nullopt, std::nullopt, nullptr, nullptr});
    coordinator->readSavedArchive();
    coordinator->restoreSaved();
    PickResult pick{editor, TargetSpec::fixedRegion(Rect(10, 10, 200, 100)), "Editor region", std::nullopt, Rect()};
    const PinID id = coordinator->pin(pick, Point(0, 0)).id;

    // Each command sends its own work to the runtime; many of them overlap on the way.
    for (int round = 0; round < 60; ++round) {
      coordinator->setChangeAlert(id, round % 3 == 0 ? ChangeAlert::onChange() : ChangeAlert::off());
      coordinator->setCapturePaused(round % 2 == 0);
      coordinator->setHiddenPins(round % 5 == 0 ? std::unordered_set<PinID>{id} : std::unordered_set<PinID>{});
      if (round % 4 == 0) co_await runtime::letOthersRun(env);
    }
    coordinator->setChangeAlert(id, ChangeAlert::off());
    coordinator->setCapturePaused(true);
    pausedWithAlertOff = co_await settlesAt(env, *capture, 0);

    coordinator->setChangeAlert(id, ChangeAlert::onChange());
    coordinator->setCapturePaused(false);
    coordinator->setChangeAlert(id, ChangeAlert::off());
    runningAgain = co_await settlesAt(env, *capture, 1);
    co_await coordinator->shutdown();
  };
  runtime::spawn(env, env.mainActor(), "overlapping capture commands", std::move(scenario));
  ASSERT_TRUE(env.waitForTasks(20s));
  EXPECT_TRUE(pausedWithAlertOff) << "paused with its alert off: no capture";
  EXPECT_TRUE(runningAgain) << "no longer paused: one capture";
}

}  // namespace
}  // namespace zelvora::testing
