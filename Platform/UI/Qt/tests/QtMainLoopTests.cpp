// The main actor on Qt's loop: work runs in order, never inline, on the GUI thread (where
// isCurrent says so); coroutines hop to the pool and back; the shutdown sequence leaves the loop;
// after the main context is gone, posts are dropped unrun.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <asio/post.hpp>
#include <memory>
#include <vector>

#include "Platform/Runtime/Runtime.hpp"
#include "Platform/Runtime/ProductionEnv.hpp"
#include "Platform/Runtime/ShutdownSequence.hpp"
#include "Platform/UI/Qt/QtMainLoop.hpp"

namespace zelvora::ui::qt {
namespace {

using namespace std::chrono_literals;
using runtime::Async;
using runtime::ProductionEnv;

TEST(QtMainLoop, RunsPostedWorkInOrderNeverInlineAndOnTheGuiThread) {
  ProductionEnv env(std::make_shared<QtMainLoop>(), 2);
  const auto main = env.mainActor();
  std::vector<int> order;
  bool currentInside = false;
  bool currentOnPool = true;
  asio::post(main, [&] {
    order.push_back(0);
    // Posted from inside a turn: still after what was queued before.
    asio::post(main, [&] { order.push_back(3); });
    order.push_back(1);
  });
  asio::post(main, [&] {
    order.push_back(2);
    currentInside = runtime::isCurrent(main);
    // To the pool and back: the answer comes home before the loop is left.
    asio::post(env.concurrent(), [&, main] {
      const bool onPool = runtime::isCurrent(main);
      asio::post(main, [&, onPool] {
        currentOnPool = onPool;
        env.leaveMainLoop();
      });
    });
  });
  env.runMainLoop();
  env.joinPool();
  env.destroyMainContext();
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_TRUE(currentInside);
  EXPECT_FALSE(currentOnPool);
}

TEST(QtMainLoop, ATaskHopsToThePoolAndResumesOnTheMainActor) {
  ProductionEnv env(std::make_shared<QtMainLoop>(), 2);
  bool onMainAfterHop = false;
  bool offMainInside = false;
  auto body = [&]() -> Async<void> {
    auto offMain = [&] { return !runtime::isCurrent(env.mainActor()); };
    offMainInside = co_await runtime::callOn(env.concurrent(), std::move(offMain));
    onMainAfterHop = runtime::isCurrent(env.mainActor());
    env.leaveMainLoop();
  };
  auto task = runtime::spawn(env, env.mainActor(), "hop", std::move(body));
  env.runMainLoop();
  env.joinPool();
  env.destroyMainContext();
  EXPECT_TRUE(offMainInside);
  EXPECT_TRUE(onMainAfterHop);
}

TEST(QtMainLoop, TheShutdownSequenceLeavesTheLoopAndLaterPostsAreDropped) {
  ProductionEnv env(std::make_shared<QtMainLoop>(), 2);
  bool shutdownRanOnMain = false;
  runtime::TaskBody shutdownWork = [&]() -> Async<void> {
    shutdownRanOnMain = runtime::isCurrent(env.mainActor());
    co_return;
  };
  runtime::ShutdownSequence shutdown(env, env, 5s, std::move(shutdownWork));
  // A quit request from another thread, as a signal handler's is.
  asio::post(env.concurrent(), [&] { shutdown.requestQuit(); });
  env.runMainLoop();
  const auto oldMain = env.mainActor();
  shutdown.finish();
  EXPECT_TRUE(shutdownRanOnMain);

  // The main context is gone: work posted now is destroyed unrun.
  auto ran = std::make_shared<bool>(false);
  std::weak_ptr<bool> alive = ran;
  asio::post(oldMain, [ran] { *ran = true; });
  ran.reset();
  QCoreApplication::processEvents();
  EXPECT_TRUE(alive.expired());
}

}  // namespace
}  // namespace zelvora::ui::qt
