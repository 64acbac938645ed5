// Source hiding end to end over the simulated desktop: the real stage of virtual displays and the
// real window manipulator, with capture stood in for by a fake that records the stage notices.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>

#include "PinCore/testing/FakeCapture.hpp"
#include "PinCore/testing/FakeStagePorts.hpp"
#include "PinCore/testing/FakeWindowPorts.hpp"
#include "PinEngine/SourceHidingManager.hpp"
#include "PinSystem/AXWindowNumber.hpp"
#include "PinSystem/SystemWindowManipulator.hpp"
#include "PinSystem/tests/DirectoryFixture.hpp"
#include "PinVirtualDisplayAdapter/SystemVirtualDisplayFactory.hpp"
#include "PinVirtualDisplayAdapter/VirtualDisplayStage.hpp"

namespace zelvora {
namespace {

using namespace std::chrono_literals;

constexpr std::int32_t kNotes = 10;

class SourceHidingOverSimTest : public testing::DirectoryFixture {
 protected:
  SourceHidingOverSimTest() {
    sim.addApp({.pid = kNotes, .bundleID = "com.example.notes", .name = "Notes"});
    notes = sim.openWindow({.owner = kNotes, .bounds = {100, 120, 400, 300}, .title = "Draft"});
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    manager = SourceHidingManager::make(env, stage, manipulator, workspace, windows, nullptr,
                                        HiddenWindowStore(folder / "hidden-windows.json", log.logger("hiding")), true,
                                        SourceHidingTiming::defaults(), capture, EngineLog(log));
  }
  ~SourceHidingOverSimTest() override {
    (void)workspace->stop();
    manager.reset();
    env.runUntilIdle();
    std::filesystem::remove_all(folder);
  }

  // Runs the call on the manager, giving the stage time to bring up its display.
  void runOnManager(runtime::Async<void> call) {
    auto finished = std::make_shared<bool>(false);
    runtime::TaskBody body = [finished, call = std::move(call)]() mutable -> runtime::Async<void> {
      co_await std::move(call);
      *finished = true;
    };
    runtime::spawn(env, manager->executor(), "source hiding call", std::move(body));
    env.advance(10s);
    ASSERT_TRUE(*finished);
  }

  Rect frameOfNotes() { return directory.describe(notes).value().frame; }

  std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("SourceHidingOverSim-" + std::to_string(::getpid()));
  foundation::SystemLog log{false};
  AXWindowNumber windowNumbers{sim};
  std::shared_ptr<SystemWindowManipulator> manipulator = std::make_shared<SystemWindowManipulator>(
      env, SystemWindowManipulator::Desktop{sim, sim, sim, directory}, log,
      [this](desktop::ElementRef element) { return windowNumbers.read(element); },
      [this](desktop::DisplayID display) { return VirtualDisplayStage::isOwnVirtualDisplay(sim, display); });
  std::shared_ptr<VirtualDisplayStage> stage = std::make_shared<VirtualDisplayStage>(
      env, [] { return 1u; }, 60, std::make_shared<SystemVirtualDisplayFactory>(env, sim, sim, log.logger("stage")),
      log.logger("stage"));
  std::shared_ptr<testing::FakeWorkspaceObserver> workspace = std::make_shared<testing::FakeWorkspaceObserver>(env);
  std::shared_ptr<testing::FakeWindowDirectory> windows = std::make_shared<testing::FakeWindowDirectory>(env);
  std::shared_ptr<testing::FakeOffstageCaptureControl> capture =
      std::make_shared<testing::FakeOffstageCaptureControl>(env);
  std::shared_ptr<SourceHidingManager> manager;
  desktop::WindowNumber notes = 0;
};

TEST_F(SourceHidingOverSimTest, AnAutoHiddenWindowGoesOntoTheStageAndComesBackWhenAutoHideIsSwitchedOff) {
  const PinID pin(*Uuid::parse("00000000-0000-4000-8000-000000000001"));
  const AppWindow window = directory.describe(notes).value();

  runOnManager(manager->bindPin(pin, window, true));
  const Rect parked = frameOfNotes();
  EXPECT_FALSE(parked.intersects(Rect(0, 0, 1440, 900))) << parked.minX() << ", " << parked.minY();
  bool onStage = false;
  const auto displays = sim.activeDisplays();
  ASSERT_TRUE(displays);
  for (const auto display : *displays) {
    if (VirtualDisplayStage::isOwnVirtualDisplay(sim, display) && sim.displayBounds(display).contains(parked)) {
      onStage = true;
    }
  }
  EXPECT_TRUE(onStage);
  ASSERT_EQ(capture->onSourceDidEnterStage.callCount(), 1u);
  EXPECT_EQ(std::get<0>(capture->onSourceDidEnterStage.calls()[0]), notes);

  runOnManager(manager->setAutoHide(false, pin, std::nullopt));
  EXPECT_EQ(frameOfNotes(), Rect(100, 120, 400, 300));
  ASSERT_EQ(capture->onSourceWillLeaveStage.callCount(), 1u);
  EXPECT_EQ(std::get<0>(capture->onSourceWillLeaveStage.calls()[0]), notes);
  EXPECT_TRUE(manager->placement(notes)->isVisible());
}

TEST_F(SourceHidingOverSimTest, AfterACrashTheNextManagerBringsAWindowLeftOnTheStageBack) {
  const PinID pin(*Uuid::parse("00000000-0000-4000-8000-000000000001"));
  runOnManager(manager->bindPin(pin, directory.describe(notes).value(), true));
  ASSERT_FALSE(frameOfNotes().intersects(Rect(0, 0, 1440, 900)));

  // The run ends without putting anything back: only the record on disk remains.
  manager.reset();
  env.runUntilIdle();
  manager = SourceHidingManager::make(env, stage, manipulator, workspace, windows, nullptr,
                                      HiddenWindowStore(folder / "hidden-windows.json", log.logger("hiding")), true,
                                      SourceHidingTiming::defaults(), capture, EngineLog(log));
  windows->onWindows.answer({directory.describe(notes).value()});

  runOnManager(manager->recoverFromCrash());

  EXPECT_EQ(frameOfNotes(), Rect(100, 120, 400, 300));
  EXPECT_TRUE(HiddenWindowStore(folder / "hidden-windows.json", log.logger("hiding")).loadAll().empty());
}

}  // namespace
}  // namespace zelvora
