#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "PinUI/PermissionGuideFlow.hpp"

namespace zelvora {
namespace {

struct Update {
  double now;
  bool windowVisible;
  bool effective;
};

struct Expected {
  PermissionGuideStage stage;
  bool isVisible;
  bool isFinished;
  std::optional<double> grantedAt;
};

struct FlowCase {
  std::string name;
  PermissionGuideStage initial;
  std::vector<Update> updates;  // the flow starts at 0
  // The state after each update.
  std::vector<Expected> after;
};

using Stage = PermissionGuideStage;

TEST(PermissionGuideFlowTest, FollowsTheSettingsWindowAndTheGrant) {
  const std::vector<FlowCase> cases = {
      {"effective at the first update: granted and finished at once",
       Stage::waiting,
       {{0.2, true, true}},
       {{Stage::granted, false, true, 0.2}}},
      {"shown, then closed before the grant: finished at the first update after the close",
       Stage::waiting,
       {{0.2, false, false}, {0.4, true, false}, {5, true, false}, {5.2, false, false}},
       {{Stage::waiting, false, false, {}},
        {Stage::waiting, true, false, {}},
        {Stage::waiting, true, false, {}},
        {Stage::waiting, true, true, {}}}},
      {"never shown: finished at exactly 30",
       Stage::stale,
       {{29.8, false, false}, {30, false, false}},
       {{Stage::stale, false, false, {}}, {Stage::stale, false, true, {}}}},
      {"granted at 40 with the window open: finished at 42",
       Stage::waiting,
       {{1, true, false}, {40, true, true}, {41.8, true, true}, {42, true, true}},
       {{Stage::waiting, true, false, {}},
        {Stage::granted, true, false, 40},
        {Stage::granted, true, false, 40},
        {Stage::granted, true, true, 40}}},
      {"granted at 40, the window closed meanwhile: still finished at 42, not before",
       Stage::waiting,
       {{1, true, false}, {40, false, true}, {41, false, true}, {42, false, false}},
       {{Stage::waiting, true, false, {}},
        {Stage::granted, true, false, 40},
        {Stage::granted, true, false, 40},
        {Stage::granted, true, true, 40}}},
      {"made granted: no grant time, ends when the shown window closes",
       Stage::granted,
       {{1, true, true}, {50, true, true}, {51, false, true}},
       {{Stage::granted, true, false, {}}, {Stage::granted, true, false, {}}, {Stage::granted, true, true, {}}}},
      {"made granted: ends after 30 s without the window, whatever the permission says",
       Stage::granted,
       {{10, false, true}, {30, false, true}},
       {{Stage::granted, false, false, {}}, {Stage::granted, false, true, {}}}},
      {"finished: later inputs change nothing",
       Stage::waiting,
       {{1, true, false}, {2, false, false}, {3, true, true}, {40, false, false}},
       {{Stage::waiting, true, false, {}},
        {Stage::waiting, true, true, {}},
        {Stage::waiting, true, true, {}},
        {Stage::waiting, true, true, {}}}},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    ASSERT_EQ(test.updates.size(), test.after.size());
    PermissionGuideFlow flow(Permission::accessibility, test.initial, 0);
    for (std::size_t i = 0; i < test.updates.size(); ++i) {
      SCOPED_TRACE("update at " + std::to_string(test.updates[i].now));
      const auto& update = test.updates[i];
      flow.update(update.now, update.windowVisible, update.effective);
      const auto& expected = test.after[i];
      EXPECT_EQ(flow.stage, expected.stage);
      EXPECT_EQ(flow.isVisible, expected.isVisible);
      EXPECT_EQ(flow.isFinished, expected.isFinished);
      EXPECT_EQ(flow.grantedAt, expected.grantedAt);
      EXPECT_EQ(flow.startedAt, 0);
      EXPECT_EQ(flow.permission, Permission::accessibility);
    }
  }
}

}  // namespace
}  // namespace zelvora
