// Stage notices issued from several threads at once reach capture, per window, alternating enter and
// leave in the order they were issued.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <mutex>
#include <vector>

#include "PinEngine/StageCaptureTransitions.hpp"
#include "PinEngine/tests/HidingTestLog.hpp"
#include "Platform/Runtime/Task.hpp"
#include "Platform/Runtime/testing/ThreadedEnv.hpp"

namespace zelvora {
namespace {

using namespace std::chrono_literals;

class RecordingCaptureControl final : public OffstageCaptureControl {
 public:
  runtime::Async<void> sourceDidEnterStage(std::uint32_t windowID) override {
    record(windowID, 'E');
    co_return;
  }
  runtime::Async<void> sourceWillLeaveStage(std::uint32_t windowID) override {
    record(windowID, 'L');
    co_return;
  }
  std::map<std::uint32_t, std::string> notices() const {
    std::lock_guard lock(mutex_);
    return notices_;
  }

 private:
  void record(std::uint32_t windowID, char notice) {
    std::lock_guard lock(mutex_);
    notices_[windowID] += notice;
  }
  mutable std::mutex mutex_;
  std::map<std::uint32_t, std::string> notices_;
};

TEST(StageCaptureTransitionsThreaded, NoticesFromManyThreadsAlternatePerWindow) {
  runtime::ThreadedEnv env;
  testing::RecordingLog log;
  auto control = std::make_shared<RecordingCaptureControl>();
  StageCaptureTransitions transitions(env, control, 1s, log.engineLog());
  constexpr int windows = 4;
  constexpr int rounds = 50;
  for (int worker = 0; worker < 4; ++worker) {
    runtime::TaskBody body = [&transitions]() -> runtime::Async<void> {
      for (int round = 0; round < rounds; ++round) {
        for (std::uint32_t window = 1; window <= windows; ++window) {
          if (round % 2 == 0) {
            transitions.enter(window);
          } else if (auto pending = transitions.leave(window)) {
            co_await pending->finished();
          }
        }
      }
    };
    runtime::spawn(env, env.concurrent(), "notice worker", std::move(body));
  }
  ASSERT_TRUE(env.waitForTasks(20s));
  const auto notices = control->notices();
  ASSERT_EQ(notices.size(), static_cast<std::size_t>(windows));
  for (const auto& [window, sequence] : notices) {
    for (std::size_t i = 0; i < sequence.size(); ++i) {
      ASSERT_EQ(sequence[i], i % 2 == 0 ? 'E' : 'L') << "window " << window << ": " << sequence;
    }
  }
  EXPECT_TRUE(log.lines().empty());
}

}  // namespace
}  // namespace zelvora
