// The window manipulator over real windows: the X11 desktop backend on a private Xvfb with
// openbox, instead of the simulated desktop. The window manager carries out moves and resizes in
// its own time, so the landing checks (on the manual clock) are stepped while waiting for the X
// events that tell of them.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include "PinSystem/AXWindowNumber.hpp"
#include "PinSystem/tests/X11DirectoryFixture.hpp"
#include "PinSystem/AppInfoCache.hpp"
#include "PinSystem/SystemWindowManipulator.hpp"
#include "PinSystem/WindowOcclusion.hpp"
#include "PinSystem/WindowServerDirectory.hpp"
#include "Platform/Desktop/x11/X11Desktop.hpp"
#include "Platform/Desktop/x11/testing/X11Session.hpp"
#include "Platform/Desktop/x11/testing/X11TestWindows.hpp"
#include "Platform/Runtime/Runtime.hpp"
#include "Platform/Runtime/testing/TestEnv.hpp"

namespace zelvora {
namespace {

using namespace std::chrono_literals;
namespace x11 = desktop::x11;

class SystemWindowManipulatorX11Test : public X11DirectoryFixture {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(startDirectory());
    windowNumbers.emplace(*desktop);
    manipulator.emplace(
        env, SystemWindowManipulator::Desktop{*desktop, *desktop, *desktop, *directory}, log,
        [this](desktop::ElementRef e) { return windowNumbers->read(e); }, [](desktop::DisplayID) { return false; });
    auto client = x11::testing::X11TestWindows::start(*session);
    ASSERT_TRUE(client);
    windows.emplace(std::move(*client));
  }

  void TearDown() override {
    manipulator.reset();
    stopDirectory();
  }

  std::optional<AppWindow> open(x11::testing::TestWindowSpec spec) { return describe(windows->open(spec).value()); }

  // Runs the operation to its end: each round runs what is ready, waits for the next X event (at
  // most 100 ms) and steps the manual clock to the next landing check.
  template <class T>
  T run(runtime::Async<T> operation) {
    std::optional<T> result;
    auto body = [&result, op = std::move(operation)]() mutable -> runtime::Async<void> { result.emplace(co_await std::move(op)); };
    runtime::spawn(env, env.mainActor(), "test", std::move(body));
    for (int round = 0; round < 40 && !result; ++round) {
      session->waitUntil([&] {
        env.runUntilIdle();
        return result.has_value();
      }, 100ms);
      env.advance(30ms);
    }
    EXPECT_TRUE(result) << "the operation did not finish";
    return std::move(*result);
  }
  void run(runtime::Async<void> operation) {
    auto wrapped = [](runtime::Async<void> op) -> runtime::Async<bool> {
      co_await std::move(op);
      co_return true;
    };
    run(wrapped(std::move(operation)));
  }

  std::optional<AXWindowNumber> windowNumbers;
  std::optional<SystemWindowManipulator> manipulator;
  std::optional<x11::testing::X11TestWindows> windows;
};

TEST_F(SystemWindowManipulatorX11Test, MoveAndResizeLandWhereAsked) {
  const auto window = open({.x = 100, .y = 100, .width = 400, .height = 300, .title = "Draft"}).value();
  const auto moved = run(manipulator->move(window, Point{250, 180}));
  ASSERT_TRUE(moved);
  EXPECT_NEAR(moved->minX(), 250, 2);
  EXPECT_NEAR(moved->minY(), 180, 2);
  EXPECT_EQ(moved->size, (Size{400, 300}));

  const auto resized = run(manipulator->resize(window, Size{520, 260}));
  ASSERT_TRUE(resized);
  EXPECT_EQ(resized->size, (Size{520, 260}));
  EXPECT_EQ(directory->describe(window.id)->frame, *resized);
}

TEST_F(SystemWindowManipulatorX11Test, MovingFarOffScreenAndBack) {
  // Source hiding parks windows far outside every display and brings them back.
  const auto window = open({.x = 100, .y = 100, .width = 300, .height = 200, .title = "Parked"}).value();
  const auto original = window.frame;
  const auto parked = run(manipulator->move(window, Point{5000, 100}));
  ASSERT_TRUE(parked);
  const auto back = run(manipulator->move(window, original.origin));
  ASSERT_TRUE(back);
  EXPECT_NEAR(back->minX(), original.minX(), 2);
  EXPECT_NEAR(back->minY(), original.minY(), 2);
}

TEST_F(SystemWindowManipulatorX11Test, StateFollowsMinimisingAndUnminimising) {
  const auto window = open({.x = 100, .y = 100, .width = 300, .height = 200, .title = "Notes"}).value();
  auto state = run(manipulator->state(window));
  ASSERT_TRUE(state);
  EXPECT_EQ(*state, (WindowSystemState{window.frame, false, false, false}));

  ASSERT_EQ(session->tool({"xdotool", "windowminimize", std::to_string(window.id)}).first, 0);
  ASSERT_TRUE(session->waitUntil([&] {
    env.runUntilIdle();
    const auto now = run(manipulator->state(window));
    return now && now->isMinimized;
  }));
  run(manipulator->unminimize(window));
  EXPECT_TRUE(session->waitUntil([&] {
    const auto now = run(manipulator->state(window));
    return now && !now->isMinimized;
  }));
}

}  // namespace
}  // namespace zelvora
