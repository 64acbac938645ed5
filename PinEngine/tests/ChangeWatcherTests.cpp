#include "PinEngine/ChangeWatcher.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Runtime/testing/TestEnv.hpp"

namespace zelvora {
namespace {

using namespace std::chrono_literals;
using runtime::TestEnv;
using runtime::WallTime;

// One moment of a timeline, in seconds after the watcher was made: a change (with the activity it
// must answer) or a restart of the watcher.
struct Step {
  enum class Kind { change, restart } kind;
  int second;
  std::optional<PinActivity> expected;
};

Step change(int second, std::optional<PinActivity> expected = std::nullopt) {
  return Step{Step::Kind::change, second, expected};
}
Step restart(int second) { return Step{Step::Kind::restart, second, std::nullopt}; }

// A watcher made now on the test clock, and the clock moved along a timeline.
struct Timeline {
  explicit Timeline(ChangeAlert alert) : start(env.wallNow()), watcher(alert, start) {}

  void play(const std::vector<Step>& steps) {
    for (const Step& step : steps) {
      SCOPED_TRACE("at " + std::to_string(step.second) + " s");
      env.advance(std::chrono::seconds(step.second) - elapsed());
      if (step.kind == Step::Kind::restart) {
        watcher.restart(env.wallNow());
      } else {
        EXPECT_EQ(watcher.observeChange(env.wallNow()), step.expected);
      }
    }
  }

  std::chrono::nanoseconds elapsed() const {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(env.wallNow() - start);
  }
  WallTime at(int second) const { return start + std::chrono::seconds(second); }

  TestEnv env;
  WallTime start;
  ChangeWatcher watcher;
};

TEST(ChangeWatcher, OnChangeTimelines) {
  const auto changed = PinActivity::changed();
  struct Case {
    std::string name;
    std::vector<Step> steps;
  };
  const std::vector<Case> cases = {
      {"grace after creation", {change(1)}},
      {"quiet since the change in grace", {change(1), change(5, changed)}},
      {"continuous changes alert once", {change(3, changed), change(4), change(5), change(6), change(7), change(8)}},
      {"alerts are at least 10 s apart", {change(10, changed), change(15), change(21, changed)}},
      {"exactly 3 s quiet and 10 s apart is enough", {change(4, changed), change(7), change(14, changed)}},
      {"spacing holds across a restart", {change(20, changed), restart(25), change(29), change(33, changed)}},
      {"a restart's grace also holds", {change(20, changed), restart(40), change(41), change(45, changed)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Timeline timeline(ChangeAlert::onChange());
    timeline.play(c.steps);
  }
}

TEST(ChangeWatcher, RestartKeepsWhenTheUserWasLastAlerted) {
  Timeline timeline(ChangeAlert::onChange());
  timeline.play({change(20, PinActivity::changed()), restart(25), change(29)});
  EXPECT_EQ(timeline.watcher.startedAt, timeline.at(25));
  EXPECT_EQ(timeline.watcher.lastChange, timeline.at(29));
  EXPECT_EQ(timeline.watcher.lastChangeAlert, timeline.at(20));
}

TEST(ChangeWatcher, OffRecordsChangesWithoutAlerting) {
  Timeline timeline(ChangeAlert::off());
  timeline.play({change(1), change(5), change(20)});
  EXPECT_EQ(timeline.watcher.lastChange, timeline.at(20));
  EXPECT_FALSE(timeline.watcher.lastChangeAlert.has_value());
  EXPECT_FALSE(timeline.watcher.settleArmed);
}

TEST(ChangeWatcher, OnSettleArmsOnlyAfterTheGraceAndRestartDisarms) {
  Timeline timeline(ChangeAlert::onSettle(5));
  timeline.play({change(2)});
  EXPECT_FALSE(timeline.watcher.settleArmed);
  EXPECT_EQ(timeline.watcher.lastChange, timeline.at(2));

  timeline.play({change(4)});
  EXPECT_TRUE(timeline.watcher.settleArmed);
  EXPECT_EQ(timeline.watcher.lastChange, timeline.at(4));
  EXPECT_FALSE(timeline.watcher.lastChangeAlert.has_value());

  timeline.play({restart(10)});
  EXPECT_FALSE(timeline.watcher.settleArmed);
  EXPECT_FALSE(timeline.watcher.lastChange.has_value());
  timeline.play({change(12)});
  EXPECT_FALSE(timeline.watcher.settleArmed);
}

}  // namespace
}  // namespace zelvora
