// A simulated desktop with the directory over it, for the tests of the window adapters.
#pragma once

#include <gtest/gtest.h>

#include "PinSystem/AppInfoCache.hpp"
#include "PinSystem/WindowOcclusion.hpp"
#include "PinSystem/WindowServerDirectory.hpp"
#include "Platform/Desktop/sim/Sim.hpp"
#include "Platform/Desktop/testing/SimFaults.hpp"
#include "Platform/Runtime/Runtime.hpp"
#include "Platform/Runtime/testing/TestEnv.hpp"

namespace zelvora::testing {

inline constexpr std::int32_t kOwnPID = 1;

class DirectoryFixture : public ::testing::Test {
 protected:
  DirectoryFixture() { sim.addDisplay({.bounds = {0, 0, 1440, 900}}); }

  // Runs one of the asynchronous operations to its end on the manual clock.
  template <class T>
  T await(runtime::Async<T> operation) {
    if constexpr (std::is_void_v<T>) {
      bool finished = false;
      auto body = [&finished, op = std::move(operation)]() mutable -> runtime::Async<void> {
        co_await std::move(op);
        finished = true;
      };
      runtime::spawn(env, env.mainActor(), "test", std::move(body));
      env.runUntilIdle();
      EXPECT_TRUE(finished) << "the operation did not finish";
    } else {
      std::optional<T> result;
      auto body = [&result, op = std::move(operation)]() mutable -> runtime::Async<void> {
        result.emplace(co_await std::move(op));
      };
      runtime::spawn(env, env.mainActor(), "test", std::move(body));
      env.runUntilIdle();
      EXPECT_TRUE(result.has_value()) << "the operation did not finish";
      return std::move(*result);
    }
  }

  runtime::TestEnv env;
  desktop::Sim sim{kOwnPID};
  desktop::SimFaults faults{sim};
  AppInfoCache appInfo{sim, env.concurrent()};
  WindowOcclusion occlusion{sim};
  WindowServerDirectory directory{env, sim, appInfo, occlusion, kOwnPID};
};

}  // namespace zelvora::testing
