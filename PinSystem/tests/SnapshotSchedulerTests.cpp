// The one-second snapshot clock over snapshot engines with stand-in screenshots, on the manual clock.
#include "PinSystem/ScreenCaptureProvider.hpp"
#include "PinSystem/SnapshotScheduler.hpp"
#include "PinSystem/tests/SnapshotFakes.hpp"

namespace zelvora {
namespace {

using namespace std::chrono_literals;
using testing::greyPicture;
using testing::listedWindow;

class SnapshotSchedulerTest : public testing::ManualClockTest {
 protected:
  ~SnapshotSchedulerTest() override {
    for (const auto& stream : streams) awaitVoid(stream->stop());
    for (const auto& engine : engines) awaitVoid(engine->stop());
  }

  struct Member {
    std::shared_ptr<testing::SnapshotWorld> world;
    std::shared_ptr<SnapshotCapture> engine;
  };

  // An engine of a listed window whose screenshots show one grey picture, joined by one subscriber.
  Member join(runtime::Duration dateLag, bool onStage = false) {
    auto world = std::make_shared<testing::SnapshotWorld>();
    world->info = listedWindow({0, 0, 400, 300});
    world->images = {greyPicture(200, 100, 80)};
    world->dateLag = dateLag;
    auto engine = std::make_shared<SnapshotCapture>(42, scheduler, testing::snapshotDependencies(env, world), 3, onStage,
                                                    ScreenCaptureProvider::stageTiming(), nullptr);
    engines.push_back(engine);
    auto joined = await(engine->subscribe({0, 0, 100, 50}));
    EXPECT_TRUE(joined && *joined && **joined);
    if (joined && *joined && **joined) streams.push_back(**joined);
    return {world, engine};
  }

  std::vector<bool> demands;
  std::shared_ptr<SnapshotScheduler> scheduler =
      SnapshotScheduler::create(env, [this](bool demand) { demands.push_back(demand); });
  std::vector<std::shared_ptr<SnapshotCapture>> engines;
  std::vector<std::shared_ptr<CaptureSubscription>> streams;
};

TEST_F(SnapshotSchedulerTest, AChangedEngineIsShotEveryTickAndAQuietOneOnEvenTicks) {
  auto quiet = join(60s);    // its only picture is a minute old
  auto changed = join(5s);   // its picture changed 5 s ago
  ASSERT_EQ(quiet.world->requests.size(), 1u);
  ASSERT_EQ(changed.world->requests.size(), 1u);

  std::vector<std::size_t> quietShots;
  std::vector<std::size_t> changedShots;
  for (int tick = 1; tick <= 6; ++tick) {
    env.advance(1s);
    EXPECT_EQ(scheduler->tickCount(), tick);
    quietShots.push_back(quiet.world->requests.size() - 1);
    changedShots.push_back(changed.world->requests.size() - 1);
  }
  EXPECT_EQ(changedShots, (std::vector<std::size_t>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(quietShots, (std::vector<std::size_t>{0, 1, 1, 2, 2, 3}));
}

TEST_F(SnapshotSchedulerTest, AnEngineWithAShotInFlightIsSkipped) {
  auto member = join(0s);
  member.world->gate = runtime::SharedResult<bool>();
  env.advance(1s);
  EXPECT_TRUE(member.engine->isInFlight());
  EXPECT_EQ(member.world->requests.size(), 2u);
  env.advance(3s);
  EXPECT_EQ(scheduler->tickCount(), 4);
  EXPECT_EQ(member.world->requests.size(), 2u) << "ticks 2 to 4 found the shot running";

  auto gate = *member.world->gate;
  member.world->gate.reset();
  gate.fulfil(true);
  env.runUntilIdle();
  EXPECT_FALSE(member.engine->isInFlight());
  env.advance(1s);
  EXPECT_EQ(member.world->requests.size(), 3u);
}

TEST_F(SnapshotSchedulerTest, TheLastEngineOutCancelsTheTimerAndTheNextOneInStartsANewOne) {
  auto first = join(0s);
  EXPECT_TRUE(scheduler->hasTimer());
  env.advance(2500ms);
  EXPECT_EQ(scheduler->tickCount(), 2);
  awaitVoid(streams.back()->stop());
  streams.pop_back();
  EXPECT_EQ(scheduler->memberCount(), 0u);
  EXPECT_FALSE(scheduler->hasTimer());
  env.advance(5s);
  EXPECT_EQ(scheduler->tickCount(), 2) << "no ticks without engines";

  auto second = join(0s);
  env.advance(900ms);
  EXPECT_EQ(scheduler->tickCount(), 2);
  env.advance(100ms);
  EXPECT_EQ(scheduler->tickCount(), 3) << "the first tick comes 1 s after the registration; the count goes on";
  EXPECT_EQ(second.world->requests.size(), 2u);
}

TEST_F(SnapshotSchedulerTest, TheKeepaliveDemandIsReportedOnlyOnAChange) {
  join(0s);
  EXPECT_EQ(demands, std::vector{true});
  join(0s);
  join(0s, true);  // on the stage with its stream: no screenshots
  EXPECT_EQ(demands, std::vector{true}) << "a second engine that takes screenshots changes nothing";
  awaitVoid(streams[0]->stop());
  EXPECT_EQ(demands, std::vector{true});
  awaitVoid(streams[1]->stop());
  EXPECT_EQ(demands, (std::vector{true, false})) << "only the engine on the stage is left";
  EXPECT_FALSE(scheduler->keepaliveActive());
  EXPECT_EQ(scheduler->memberCount(), 1u);
}

}  // namespace
}  // namespace zelvora
