#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "PinUI/ExtensionGuideFlow.hpp"

namespace zelvora {
namespace {

using Stage = ExtensionGuideStage;

// A poll, or (with `connect`) a connection event at that time.
struct Step {
  double now;
  bool running = false;
  bool window = false;
  bool connect = false;
};

struct Expected {
  Stage stage;
  bool isVisible;
  bool isFinished;
};

struct FlowCase {
  std::string name;
  std::vector<Step> steps;  // the run starts at 0
  std::vector<Expected> after;
};

TEST(ExtensionGuideFlowTest, FollowsTheBrowserWindowAndTheConnection) {
  const std::vector<FlowCase> cases = {
      {"a window at the first poll shows the card",
       {{0, true, true}},
       {{Stage::waiting, true, false}}},
      {"no browser: ends at exactly 30",
       {{0.2}, {29.8}, {30}},
       {{Stage::waiting, false, false}, {Stage::waiting, false, false}, {Stage::waiting, false, true}}},
      {"running without a window: ends at 30",
       {{0.2, true}, {29.8, true}, {30, true}},
       {{Stage::waiting, false, false}, {Stage::waiting, false, false}, {Stage::waiting, false, true}}},
      {"shown, the window gone: waits past 30 and shows again",
       {{0, true, true}, {1, true, false}, {100, true, false}, {101, true, true}},
       {{Stage::waiting, true, false},
        {Stage::waiting, true, false},
        {Stage::waiting, true, false},
        {Stage::waiting, true, false}}},
      {"quits after a poll saw it running: ends at the next poll",
       {{0.2, true, false}, {0.4, false, false}},
       {{Stage::waiting, false, false}, {Stage::waiting, false, true}}},
      {"quits after the card showed: ends too",
       {{0.2, true, true}, {0.4, false, false}},
       {{Stage::waiting, true, false}, {Stage::waiting, true, true}}},
      {"a window without a running browser never counts as having run",
       {{0.2, false, true}, {0.4, false, false}, {50, false, false}},
       {{Stage::waiting, true, false}, {Stage::waiting, true, false}, {Stage::waiting, true, false}}},
      {"connected while never shown: visible at once, ends at the first poll 2 s later",
       {{0.2}, {5, false, false, true}, {6.8}, {7}},
       {{Stage::waiting, false, false},
        {Stage::connected, true, false},
        {Stage::connected, true, false},
        {Stage::connected, true, true}}},
      {"connected: neither the 30 s nor a quit ends it early",
       {{0.2, true}, {29, false, false, true}, {30.5, false, false}, {31, false, false}},
       {{Stage::waiting, false, false},
        {Stage::connected, true, false},
        {Stage::connected, true, false},
        {Stage::connected, true, true}}},
      {"a second connection does not extend the 2 s",
       {{1, true, true, true}, {2.5, true, true, true}, {3, true, true}},
       {{Stage::connected, true, false}, {Stage::connected, true, false}, {Stage::connected, true, true}}},
      {"a connection after the end changes nothing",
       {{30}, {31, true, true, true}, {40, true, true}},
       {{Stage::waiting, false, true}, {Stage::waiting, false, true}, {Stage::waiting, false, true}}},
  };
  for (const FlowCase& testCase : cases) {
    SCOPED_TRACE(testCase.name);
    ASSERT_EQ(testCase.steps.size(), testCase.after.size());
    ExtensionGuideFlow flow(0);
    for (std::size_t index = 0; index < testCase.steps.size(); ++index) {
      const Step& step = testCase.steps[index];
      if (step.connect) {
        flow.markConnected(step.now);
      } else {
        flow.update(step.now, step.running, step.window);
      }
      SCOPED_TRACE(index);
      EXPECT_EQ(flow.stage, testCase.after[index].stage);
      EXPECT_EQ(flow.isVisible, testCase.after[index].isVisible);
      EXPECT_EQ(flow.isFinished, testCase.after[index].isFinished);
    }
  }
}

TEST(ExtensionGuideFlowTest, ASecondConnectionKeepsTheFirstTime) {
  ExtensionGuideFlow flow(0);
  flow.markConnected(1);
  flow.markConnected(1.5);
  EXPECT_EQ(flow.connectedAt, 1.0);
}

}  // namespace
}  // namespace zelvora
