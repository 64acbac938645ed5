#include <gtest/gtest.h>

#include "Platform/Desktop/sim/Sim.hpp"
#include "Platform/Desktop/testing/SimFaults.hpp"
#include "Platform/Runtime/testing/TestEnv.hpp"

namespace zelvora::desktop {
namespace {

class SimWorkspaceTest : public ::testing::Test {
 protected:
  SimWorkspaceTest() {
    sim.addApp({.pid = 10, .bundleID = "com.example.notes", .name = "Notes", .bundleURL = "/Applications/Notes.app"});
    sim.addApp({.pid = 20, .bundleID = "com.example.mail", .name = "Mail"});
  }

  runtime::TestEnv env;
  Sim sim{1};
  SimFaults faults{sim};
};

TEST_F(SimWorkspaceTest, NotificationsArePostedNeverCalledInline) {
  std::vector<std::int32_t> activated;
  std::vector<std::int32_t> terminated;
  auto activations = sim.observeActivations(env.mainActor(), [&](RunningApplication app) { activated.push_back(app.pid); });
  auto terminations = sim.observeTerminations(env.mainActor(), [&](RunningApplication app) { terminated.push_back(app.pid); });

  sim.activateApp(10);
  EXPECT_TRUE(activated.empty());
  env.runUntilIdle();
  EXPECT_EQ(activated, std::vector<std::int32_t>{10});
  EXPECT_EQ(sim.frontmostApplication()->pid, 10);

  sim.activateApp(20);
  activations.cancel();  // already on its way: still dropped
  sim.quitApp(20);
  env.runUntilIdle();
  EXPECT_EQ(activated, std::vector<std::int32_t>{10});
  EXPECT_EQ(terminated, std::vector<std::int32_t>{20});
  EXPECT_TRUE(sim.runningApplication(20)->isTerminated);
  EXPECT_FALSE(sim.frontmostApplication().has_value());
}

TEST_F(SimWorkspaceTest, OpeningCanBeHeldPending) {
  faults.holdOpens(true);
  std::vector<std::optional<OpenError>> outcomes;
  auto record = [&](std::optional<OpenError> outcome) { outcomes.push_back(outcome); };
  sim.openApplication("/Applications/Notes.app", {.activates = false, .addsToRecentItems = false}, env.mainActor(), record);
  sim.openApplication("/Applications/Missing.app", {}, env.mainActor(), record);
  env.runUntilIdle();
  EXPECT_TRUE(outcomes.empty());
  EXPECT_FALSE(sim.frontmostApplication().has_value());

  faults.completePendingOpens();
  env.runUntilIdle();
  EXPECT_EQ(outcomes, (std::vector<std::optional<OpenError>>{std::nullopt, OpenError::notFound}));
  EXPECT_EQ(faults.opens().size(), 2u);
}

TEST_F(SimWorkspaceTest, HiddenAppIsReportedAndTheProgramKnowsItself) {
  EXPECT_EQ(sim.currentProcessID(), 1);
  EXPECT_EQ(sim.runningApplication(1)->bundleID, "com.zelvora.app");
  sim.hideApp(10);
  EXPECT_TRUE(sim.runningApplication(10)->isHidden);
  EXPECT_FALSE(sim.runningApplication(99).has_value());
}

}  // namespace
}  // namespace zelvora::desktop
