#include "PinVirtualDisplayAdapter/VirtualDisplayStage.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <map>

#include "PinVirtualDisplayAdapter/SystemVirtualDisplayFactory.hpp"
#include "PinVirtualDisplayAdapter/tests/StageTestSupport.hpp"
#include "Platform/Desktop/sim/Sim.hpp"
#include "Platform/Desktop/testing/SimFaults.hpp"
#include "Platform/Runtime/Runtime.hpp"
#include "Platform/Runtime/testing/TestEnv.hpp"

namespace zelvora {
namespace {

using namespace std::chrono_literals;
using testing::startInTest;
using testing::startVoidInTest;

// Displays made on the manual clock: each creation takes `creationTime`, can be told to fail, and
// places the display down and to the left of the one before, as the real factory does.
class FakeFactory final : public VirtualDisplayFactory {
 public:
  struct Creation {
    Size size;
    std::uint32_t scale;
    std::vector<std::uint32_t> serials;
    std::vector<std::uint32_t> after;
  };

  explicit FakeFactory(runtime::Env& env) : env_(env) {}

  runtime::Async<Result<StageDisplay, StageError>> create(Size size, std::uint32_t scale, double,
                                                          std::vector<std::uint32_t> serials,
                                                          std::vector<std::uint32_t> after) override {
    creations.push_back({size, scale, serials, after});
    co_await runtime::sleep(env_, creationTime);
    if (!failures.empty()) {
      const auto failure = failures.front();
      failures.pop_front();
      if (failure) co_return make_unexpected(*failure);
    }
    const auto id = nextID++;
    bottom += size.height;
    left -= size.width;
    displays[id] = Rect(left, bottom - size.height, size.width, size.height);
    co_return StageDisplay{id, serials.front()};
  }

  Rect bounds(std::uint32_t display) override {
    const auto found = displays.find(display);
    return found == displays.end() ? Rect() : found->second;
  }

  runtime::Async<void> remove(std::vector<std::uint32_t> ids) override {
    removals.push_back(ids);
    for (const auto id : ids) displays.erase(id);
    co_return;
  }

  runtime::Duration creationTime = 100ms;
  std::deque<std::optional<StageError>> failures;
  std::vector<Creation> creations;
  std::vector<std::vector<std::uint32_t>> removals;
  std::map<std::uint32_t, Rect> displays;

 private:
  runtime::Env& env_;
  std::uint32_t nextID = 100;
  double left = 0;
  double bottom = 982;
};

class StageTest : public ::testing::Test {
 protected:
  std::optional<Result<StageSlot, StageError>> reserve(Size size) {
    auto answer = startInTest(env, stage.reserve(size));
    env.advance(1s);
    return *answer;
  }

  StageSlot reserved(Size size) {
    const auto slot = reserve(size);
    EXPECT_TRUE(slot && *slot) << size.width << "×" << size.height;
    return slot && *slot ? **slot : StageSlot{};
  }

  void release(StageSlot slot) {
    auto done = startVoidInTest(env, stage.release(slot));
    env.runUntilIdle();
    EXPECT_TRUE(*done);
  }

  std::vector<StageSlot> slots() { return *testing::runInTest(env, stage.slots()); }
  std::vector<Rect> area() { return *testing::runInTest(env, stage.area()); }

  Point displayOrigin(std::size_t index) {
    auto found = factory->displays.begin();
    std::advance(found, index);
    return found->second.origin;
  }

  runtime::TestEnv env;
  testing::CapturedLog log;
  std::uint32_t scale = 1;
  std::shared_ptr<FakeFactory> factory = std::make_shared<FakeFactory>(env);
  VirtualDisplayStage stage{env, [this] { return scale; }, 60, factory, log.logger()};
};

TEST_F(StageTest, TheFirstReservationMakesOneDisplayAndLeasesItsTopLeft) {
  const auto slot = reserved({100, 100});
  ASSERT_EQ(factory->creations.size(), 1u);
  EXPECT_EQ(factory->creations[0].size, (Size{2560, 1440}));
  EXPECT_EQ(factory->creations[0].scale, 1u);
  EXPECT_EQ(factory->creations[0].serials,
            std::vector<std::uint32_t>(stage::serialPool.begin(), stage::serialPool.end()));
  EXPECT_EQ(slot.id, 1u);
  const auto origin = displayOrigin(0);
  EXPECT_EQ(slot.frame, Rect(0, 40, 100, 100).offsetBy(origin.x, origin.y));
  EXPECT_EQ(area(), (std::vector<Rect>{factory->displays.begin()->second}));
}

TEST_F(StageTest, LeasesFillTheDisplayLeftToRightThenDownwards) {
  struct Case {
    const char* name;
    std::vector<Size> before;
    Size size;
    Rect local;
  };
  const std::vector<Case> cases = {
      {"second", {{100, 100}}, {100, 100}, Rect(116, 40, 100, 100)},
      {"third", {{100, 100}, {100, 100}}, {100, 100}, Rect(232, 40, 100, 100)},
      {"wide beside the first", {{100, 100}}, {2000, 1000}, Rect(116, 40, 2000, 1000)},
      {"wider below the first", {{100, 100}}, {2500, 1000}, Rect(0, 156, 2500, 1000)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    runtime::TestEnv caseEnv;
    auto caseFactory = std::make_shared<FakeFactory>(caseEnv);
    VirtualDisplayStage caseStage{caseEnv, [] { return 1u; }, 60, caseFactory, log.logger()};
    auto reserveIn = [&](Size size) {
      auto answer = startInTest(caseEnv, caseStage.reserve(size));
      caseEnv.advance(1s);
      return *answer;
    };
    for (const auto& size : c.before) ASSERT_TRUE(reserveIn(size).value());
    const auto slot = reserveIn(c.size);
    ASSERT_TRUE(slot && *slot);
    const auto origin = caseFactory->displays.begin()->second.origin;
    EXPECT_EQ((*slot)->frame, c.local.offsetBy(origin.x, origin.y));
    EXPECT_EQ((*slot)->id, c.before.size() + 1);
    EXPECT_EQ(caseFactory->creations.size(), 1u);
  }
}

TEST_F(StageTest, ChoosesTheDisplaySizeFromTheWindowAndTheScale) {
  struct Case {
    Size size;
    std::uint32_t scale;
    Size display;
  };
  for (const auto& c : {Case{{2560, 1400}, 1, {2560, 1440}}, Case{{2561, 500}, 1, {3840, 2160}},
                        Case{{500, 1401}, 1, {3840, 2160}}, Case{{3840, 2120}, 1, {3840, 2160}},
                        Case{{100, 100}, 2, {3840, 2160}}, Case{{100, 100}, 0, {2560, 1440}}}) {
    SCOPED_TRACE(::testing::PrintToString(std::vector<double>{c.size.width, c.size.height, double(c.scale)}));
    runtime::TestEnv caseEnv;
    auto caseFactory = std::make_shared<FakeFactory>(caseEnv);
    VirtualDisplayStage caseStage{caseEnv, [s = c.scale] { return s; }, 60, caseFactory, log.logger()};
    auto answer = startInTest(caseEnv, caseStage.reserve(c.size));
    caseEnv.advance(1s);
    ASSERT_TRUE(answer->has_value() && **answer);
    ASSERT_EQ(caseFactory->creations.size(), 1u);
    EXPECT_EQ(caseFactory->creations[0].size, c.display);
    EXPECT_EQ(caseFactory->creations[0].scale, std::max(c.scale, 1u));
  }
}

TEST_F(StageTest, RefusesSizesNoDisplayCanHold) {
  for (const Size size : {Size{3840, 2121}, Size{3841, 10}, Size{0, 10}, Size{-5, 10}, Size{NAN, 10}, Size{10, NAN}}) {
    const auto slot = reserve(size);
    ASSERT_TRUE(slot);
    EXPECT_EQ(*slot, make_unexpected(StageError::windowTooLarge));
  }
  EXPECT_TRUE(factory->creations.empty());
}

TEST_F(StageTest, KeepsItsScaleWhileALeaseIsHeldAndChangesItAfterwards) {
  const auto first = reserved({100, 100});
  scale = 2;
  const auto second = reserved({100, 100});
  EXPECT_EQ(factory->creations.size(), 1u);
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"[com.zelvora.app:stage] info: 舞台仍有租约，沿用 1 倍；设置请求 2 倍"}));

  release(first);
  release(second);
  EXPECT_EQ(factory->displays.size(), 1u) << "releasing the last lease removes no display";
  const auto third = reserved({100, 100});
  ASSERT_EQ(factory->removals.size(), 1u);
  ASSERT_EQ(factory->creations.size(), 2u);
  EXPECT_EQ(factory->creations[1].size, (Size{3840, 2160}));
  EXPECT_EQ(factory->creations[1].scale, 2u);
  EXPECT_TRUE(factory->creations[1].after.empty());
  EXPECT_EQ(third.id, 3u) << "lease ids are never reused";
}

TEST_F(StageTest, ReservationsArrivingTogetherShareOneCreation) {
  auto first = startInTest(env, stage.reserve({100, 100}));
  auto second = startInTest(env, stage.reserve({100, 100}));
  env.advance(1s);
  ASSERT_TRUE(first->has_value() && **first);
  ASSERT_TRUE(second->has_value() && **second);
  EXPECT_EQ(factory->creations.size(), 1u);
  EXPECT_NE((**first)->id, (**second)->id);
  EXPECT_NE((**first)->frame, (**second)->frame);
}

TEST_F(StageTest, AWaiterNeedingTheFailedModeFailsWithoutCreatingAgain) {
  factory->failures = {StageError::creationFailed};
  auto first = startInTest(env, stage.reserve({100, 100}));
  auto second = startInTest(env, stage.reserve({200, 200}));
  env.advance(1s);
  ASSERT_TRUE(first->has_value() && second->has_value());
  EXPECT_EQ(**first, make_unexpected(StageError::creationFailed));
  EXPECT_EQ(**second, make_unexpected(StageError::creationFailed));
  EXPECT_EQ(factory->creations.size(), 1u);

  // A waiter that needs another mode tries its own creation; the next call tries again.
  factory->failures = {StageError::creationFailed};
  auto small = startInTest(env, stage.reserve({100, 100}));
  auto large = startInTest(env, stage.reserve({3000, 100}));
  env.advance(1s);
  EXPECT_EQ(**small, make_unexpected(StageError::creationFailed));
  EXPECT_TRUE(**large);
  EXPECT_EQ(factory->creations.size(), 3u);
}

TEST_F(StageTest, EightFullDisplaysLeaveNoRoom) {
  for (int i = 0; i < 8; ++i) reserved({3840, 2120});
  EXPECT_EQ(factory->creations.size(), 8u);
  EXPECT_EQ(factory->creations[7].serials, std::vector<std::uint32_t>{stage::serialPool[7]});
  EXPECT_EQ(factory->creations[7].after.size(), 7u);
  const auto ninth = reserve({100, 100});
  ASSERT_TRUE(ninth);
  EXPECT_EQ(*ninth, make_unexpected(StageError::creationFailed));
  EXPECT_EQ(factory->creations.size(), 8u);
}

TEST_F(StageTest, ReleasingAndTearingDown) {
  const auto slot = reserved({100, 100});
  release(StageSlot{99, slot.frame});
  EXPECT_EQ(slots(), std::vector<StageSlot>{slot});
  release(slot);
  release(slot);
  EXPECT_TRUE(slots().empty());

  const auto held = reserved({100, 100});
  auto kept = startVoidInTest(env, stage.tearDown());
  env.runUntilIdle();
  EXPECT_TRUE(*kept);
  EXPECT_TRUE(factory->removals.empty()) << "a held lease keeps the stage";

  release(held);
  auto torn = startVoidInTest(env, stage.tearDown());
  env.runUntilIdle();
  EXPECT_TRUE(*torn);
  EXPECT_EQ(factory->removals.size(), 1u);
  EXPECT_TRUE(area().empty());
}

TEST_F(StageTest, SlotsMoveWithTheirDisplays) {
  const auto slot = reserved({100, 100});
  auto& bounds = factory->displays.begin()->second;
  bounds.origin = Point{-3000, 2000};
  EXPECT_EQ(slots(), (std::vector<StageSlot>{{slot.id, Rect(-3000, 2040, 100, 100)}}));
}

// The stage over the real factory and the simulated desktop's virtual displays.
TEST(StageOnTheDesktop, MakesDisplaysThatTheProgramRecognisesAsItsOwn) {
  runtime::TestEnv env;
  desktop::Sim sim{1};
  desktop::SimFaults faults{sim};
  faults.setVirtualDisplayBehaviour({.clock = [&env] { return env.now(); }, .activationDelay = 100ms});
  const auto main = sim.addDisplay({.bounds = {0, 0, 1512, 982}});
  testing::CapturedLog log;
  auto factory = std::make_shared<SystemVirtualDisplayFactory>(env, sim, sim, log.logger());
  VirtualDisplayStage stage{env, [] { return 1u; }, 60, factory, log.logger()};

  auto answer = startInTest(env, stage.reserve({100, 100}));
  env.advance(5s);
  ASSERT_TRUE(answer->has_value() && **answer);
  EXPECT_EQ((**answer)->frame, Rect(-2560, 1022, 100, 100));

  const auto displays = sim.activeDisplays();
  ASSERT_EQ(displays->size(), 2u);
  EXPECT_FALSE(VirtualDisplayStage::isOwnVirtualDisplay(sim, main));
  EXPECT_TRUE(VirtualDisplayStage::isOwnVirtualDisplay(sim, displays->back()));
  EXPECT_TRUE(VirtualDisplayStage::isAvailable(&sim));
  EXPECT_FALSE(VirtualDisplayStage::isAvailable(nullptr));
}

}  // namespace
}  // namespace zelvora
