#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Runtime/Runtime.hpp"
#include "Platform/Runtime/ShutdownSequence.hpp"
#include "Platform/Runtime/testing/TestEnv.hpp"

namespace zelvora::runtime {
namespace {

using namespace std::chrono_literals;

struct RecordingHost : ShutdownHost {
  std::vector<std::string>* steps;
  explicit RecordingHost(std::vector<std::string>* record) : steps(record) {}
  void leaveMainLoop() override { steps->push_back("leave main loop"); }
  void joinPool() override { steps->push_back("join pool"); }
  void destroyMainContext() override { steps->push_back("destroy main context"); }
};

struct ShutdownCase {
  const char* name;
  Duration shutdownTakes;
  bool watchdogFires;
  std::vector<std::string> steps;
};

TEST(ShutdownSequence, RunsTheMainActorShutdownThenLeavesTheLoopThenJoinsThenDestroys) {
  const std::vector<ShutdownCase> cases = {
      {"prompt shutdown", 1s, false,
       {"quit intercepted", "shutdown on main actor", "shutdown done", "leave main loop", "join pool",
        "destroy main context"}},
      {"hung shutdown", 1h, true,
       {"quit intercepted", "shutdown on main actor", "leave main loop", "join pool", "destroy main context"}},
  };
  for (const auto& testCase : cases) {
    SCOPED_TRACE(testCase.name);
    TestEnv env;
    std::vector<std::string> steps;
    RecordingHost host(&steps);
    auto shutdownWork = [&]() -> Async<void> {
      steps.push_back(isCurrent(env.mainActor()) ? "shutdown on main actor" : "shutdown elsewhere");
      if (co_await sleep(env, testCase.shutdownTakes) == SleepResult::elapsed) steps.push_back("shutdown done");
    };
    ShutdownSequence sequence(env, host, 5s, std::move(shutdownWork));
    sequence.requestQuit();
    sequence.requestQuit();  // a second signal changes nothing
    steps.push_back("quit intercepted");
    env.advance(10s);
    sequence.finish();
    EXPECT_EQ(steps, testCase.steps);
    EXPECT_EQ(sequence.watchdogFired(), testCase.watchdogFires);
  }
}

}  // namespace
}  // namespace zelvora::runtime
