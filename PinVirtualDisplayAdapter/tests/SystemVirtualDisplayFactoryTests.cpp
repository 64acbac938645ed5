#include "PinVirtualDisplayAdapter/SystemVirtualDisplayFactory.hpp"

#include <gtest/gtest.h>

#include "PinVirtualDisplayAdapter/StageIdentity.hpp"
#include "PinVirtualDisplayAdapter/tests/StageTestSupport.hpp"
#include "Platform/Desktop/sim/Sim.hpp"
#include "Platform/Desktop/testing/SimFaults.hpp"
#include "Platform/Runtime/Runtime.hpp"
#include "Platform/Runtime/testing/TestEnv.hpp"

namespace zelvora {
namespace {

using namespace std::chrono_literals;
using testing::startInTest;

constexpr std::uint32_t kA = 11, kB = 12, kC = 13;

class FactoryTest : public ::testing::Test {
 protected:
  FactoryTest() {
    main = sim.addDisplay({.bounds = {0, 0, 1512, 982}});
    behave({});
  }

  void behave(desktop::SimVirtualDisplayBehaviour behaviour) {
    behaviour.clock = [this] { return env.now(); };
    faults.setVirtualDisplayBehaviour(std::move(behaviour));
  }

  runtime::Async<Result<StageDisplay, StageError>> create(Size size, std::uint32_t scale,
                                                         std::vector<std::uint32_t> serials = {kA},
                                                         std::vector<std::uint32_t> after = {}) {
    return factory.create(size, scale, 60, std::move(serials), std::move(after));
  }

  // Runs a call to its end, letting the manual clock run through its pauses.
  template <class T>
  std::optional<T> settle(runtime::Async<T> call) {
    auto answer = startInTest(env, std::move(call));
    env.advance(5s);
    return *answer;
  }

  bool isActive(std::uint32_t display) {
    const auto active = sim.activeDisplays();
    return active && std::find(active->begin(), active->end(), display) != active->end();
  }

  runtime::TestEnv env;
  desktop::Sim sim{1};
  desktop::SimFaults faults{sim};
  testing::CapturedLog log;
  desktop::DisplayID main = 0;
  SystemVirtualDisplayFactory factory{env, sim, sim, log.logger()};
};

TEST_F(FactoryTest, DescribesOneScreenWithOneModeAtTheScale) {
  struct Case {
    std::uint32_t scale;
    std::uint32_t maxPixelsWide, maxPixelsHigh;
    bool hiDPI;
  };
  for (const auto& c : {Case{2, 7680, 4320, true}, Case{1, 3840, 2160, false}}) {
    SCOPED_TRACE(c.scale);
    desktop::Sim fresh{1};
    desktop::SimFaults freshFaults{fresh};
    fresh.addDisplay({.bounds = {0, 0, 1512, 982}});
    SystemVirtualDisplayFactory freshFactory{env, fresh, fresh, log.logger()};
    const auto made = settle(freshFactory.create({3840, 2160}, c.scale, 60, {kA}, {}));
    ASSERT_TRUE(made && *made);

    const auto descriptors = freshFaults.virtualDisplayDescriptors();
    ASSERT_EQ(descriptors.size(), 1u);
    EXPECT_EQ(descriptors[0], (desktop::VirtualDisplayDescriptor{.name = "Zelvora",
                                                                 .maxPixelsWide = c.maxPixelsWide,
                                                                 .maxPixelsHigh = c.maxPixelsHigh,
                                                                 .sizeInMillimeters = {600, 340},
                                                                 .vendorID = stage::vendorNumber,
                                                                 .productID = stage::productNumber,
                                                                 .serialNum = kA}));
    const auto settings = freshFaults.virtualDisplaySettings();
    ASSERT_EQ(settings.size(), 1u);
    EXPECT_EQ(settings[0].hiDPI, c.hiDPI);
    EXPECT_EQ(settings[0].modes, (std::vector<desktop::VirtualDisplayMode>{{3840, 2160, 60}}));
    EXPECT_EQ(fresh.currentMode((*made)->id), (desktop::DisplayMode{3840, 2160, c.maxPixelsWide, c.maxPixelsHigh}));
  }
}

TEST_F(FactoryTest, ARefusedSerialGivesWayToTheNext) {
  behave({.refusedSerials = {kA}});
  const auto made = settle(create({2560, 1440}, 1, {kA, kB, kC}));
  ASSERT_TRUE(made && *made);
  EXPECT_EQ((*made)->serial, kB);
  EXPECT_EQ(faults.virtualDisplayDescriptors().size(), 2u);
  EXPECT_TRUE(isActive((*made)->id));
}

TEST_F(FactoryTest, NoSerialOrEveryOneRefusedFailsWithoutALogLine) {
  const auto none = settle(create({2560, 1440}, 1, {}));
  ASSERT_TRUE(none);
  EXPECT_EQ(*none, make_unexpected(StageError::creationFailed));
  EXPECT_TRUE(faults.virtualDisplayDescriptors().empty());

  behave({.refusesSettings = true});
  const auto refused = settle(create({2560, 1440}, 1, {kA, kB}));
  ASSERT_TRUE(refused);
  EXPECT_EQ(*refused, make_unexpected(StageError::creationFailed));
  EXPECT_EQ(faults.virtualDisplaySettings().size(), 2u);
  EXPECT_TRUE(log.lines().empty());
  EXPECT_EQ(sim.activeDisplays()->size(), 1u);
}

TEST_F(FactoryTest, ADisplayListedAtTheThirdCheckIsActiveAfterATenthOfASecond) {
  behave({.activationDelay = 100ms});
  auto display = sim.makeVirtualDisplay({.name = "x", .serialNum = kA});
  ASSERT_TRUE(display->applySettings({.hiDPI = false, .modes = {{100, 100, 60}}}));
  const auto start = env.now();
  auto active = startInTest(env, SystemVirtualDisplayFactory::waitUntilActive(env, sim, display->displayID()));
  env.runUntilIdle();
  env.advance(50ms);
  EXPECT_FALSE(active->has_value());
  env.advance(50ms);
  ASSERT_TRUE(active->has_value());
  EXPECT_TRUE(**active);
  EXPECT_EQ(env.now() - start, 100ms);
}

TEST_F(FactoryTest, WaitsGiveUpAfterTheirChecksAndACancelledPauseDoesNotEndTheLoop) {
  behave({.activationDelay = 10s, .modeNeverComes = true});
  auto display = sim.makeVirtualDisplay({.name = "x", .serialNum = kA});
  ASSERT_TRUE(display->applySettings({.hiDPI = false, .modes = {{100, 100, 60}}}));
  const auto id = display->displayID();

  // 60 checks: at once and after 59 pauses of 0.05 s.
  auto active = startInTest(env, SystemVirtualDisplayFactory::waitUntilActive(env, sim, id));
  env.advance(2900ms);
  EXPECT_FALSE(active->has_value());
  env.advance(50ms);
  ASSERT_TRUE(active->has_value());
  EXPECT_FALSE(**active);

  // Cancelled: every pause ends at once and the checks still run to their end.
  auto answer = std::make_shared<std::optional<bool>>();
  runtime::TaskBody body = [this, answer, id]() -> runtime::Async<void> {
    answer->emplace(co_await SystemVirtualDisplayFactory::waitUntilScale(env, sim, id, {100, 100}, 1));
  };
  auto task = runtime::spawn(env, env.mainActor(), "wait", std::move(body));
  task.cancel();
  const auto before = env.now();
  env.runUntilIdle();
  ASSERT_TRUE(answer->has_value());
  EXPECT_FALSE(**answer);
  EXPECT_EQ(env.now(), before);
}

TEST_F(FactoryTest, StageDisplaysChainDownAndLeftOfTheMainDisplay) {
  const auto first = settle(create({2560, 1440}, 1, {kA}));
  ASSERT_TRUE(first && *first);
  const auto second = settle(create({2560, 1440}, 1, {kB}, {(*first)->id}));
  ASSERT_TRUE(second && *second);
  EXPECT_EQ(sim.displayBounds((*first)->id), Rect(-2560, 982, 2560, 1440));
  EXPECT_EQ(sim.displayBounds((*second)->id), Rect(-5120, 2422, 2560, 1440));
  EXPECT_EQ(sim.displayBounds(main), Rect(0, 0, 1512, 982));
}

TEST_F(FactoryTest, LaggingOriginsAreWaitedFor) {
  behave({.originDelay = 400ms});
  auto made = startInTest(env, create({2560, 1440}, 1));
  env.advance(2s);
  ASSERT_TRUE(made->has_value() && **made);
  EXPECT_EQ(sim.displayBounds((**made)->id).origin, (Point{-2560, 982}));
  EXPECT_EQ(faults.completedDisplayConfigurations(), 1u);
}

TEST_F(FactoryTest, AModeThatNeverComesIsLoggedAndTheDisplayRemoved) {
  behave({.modeNeverComes = true});
  auto made = startInTest(env, create({3840, 2160}, 2));
  env.advance(10s);
  ASSERT_TRUE(made->has_value());
  EXPECT_EQ(**made, make_unexpected(StageError::creationFailed));
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"[com.zelvora.app:stage] error: 建屏失败 3840×2160×2：mode=无模式"}));
  EXPECT_EQ(sim.activeDisplays()->size(), 1u);
}

TEST_F(FactoryTest, ModeTextNamesPointsAndPixels) {
  EXPECT_EQ(SystemVirtualDisplayFactory::modeText(sim, 999), "无模式");
  auto display = sim.makeVirtualDisplay({.name = "x", .maxPixelsWide = 2560, .maxPixelsHigh = 1440, .serialNum = kA});
  ASSERT_TRUE(display->applySettings({.hiDPI = false, .modes = {{2560, 1440, 60}}}));
  EXPECT_EQ(SystemVirtualDisplayFactory::modeText(sim, display->displayID()), "点 2560×1440 像素 2560×1440");
}

TEST_F(FactoryTest, AnArrangementThatNeverHoldsFailsAfterThreeApplications) {
  behave({.originsNeverHold = true});
  auto made = startInTest(env, create({2560, 1440}, 1));
  env.advance(30s);
  ASSERT_TRUE(made->has_value());
  EXPECT_EQ(**made, make_unexpected(StageError::creationFailed));
  EXPECT_EQ(faults.completedDisplayConfigurations(), 3u);
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0], "[com.zelvora.app:stage] error: 建屏失败 2560×1440×1：mode=点 2560×1440 像素 2560×1440");
  EXPECT_EQ(sim.activeDisplays()->size(), 1u);
}

TEST_F(FactoryTest, RemovalWaitsWhileListedButNotForGood) {
  behave({.listedAfterRelease = 200ms});
  auto made = settle(create({2560, 1440}, 1));
  ASSERT_TRUE(made && *made);
  const auto id = (*made)->id;
  auto removed = testing::startVoidInTest(env, factory.remove({id}));
  env.runUntilIdle();
  EXPECT_FALSE(*removed);
  env.advance(200ms);
  EXPECT_TRUE(*removed);
  EXPECT_FALSE(isActive(id));
  EXPECT_TRUE(log.lines().empty());

  // A display the system keeps listing holds the factory for at most 60 checks.
  behave({.listedAfterRelease = runtime::Duration::max()});
  made = settle(create({2560, 1440}, 1, {kB}));
  ASSERT_TRUE(made && *made);
  removed = testing::startVoidInTest(env, factory.remove({(*made)->id}));
  env.advance(2900ms);
  EXPECT_FALSE(*removed);
  env.advance(50ms);
  ASSERT_TRUE(*removed);
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_NE(log.lines()[0].find("error: 移除虚拟屏后系统仍列出"), std::string::npos);
  // The factory is free again.
  const auto next = settle(create({2560, 1440}, 1, {kC}));
  EXPECT_TRUE(next && *next);
}

}  // namespace
}  // namespace zelvora
