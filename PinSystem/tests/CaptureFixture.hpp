// A simulated desktop of two displays side by side with its capture service, the occlusion checks
// and the directory over it, for the tests of screen capture.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <utility>

#include "PinCore/testing/RunInTest.hpp"
#include "PinSystem/AppInfoCache.hpp"
#include "PinSystem/CaptureLiveBindings.hpp"
#include "PinSystem/CaptureServices.hpp"
#include "PinSystem/WindowOcclusion.hpp"
#include "PinSystem/WindowServerDirectory.hpp"
#include "Platform/Desktop/sim/Sim.hpp"
#include "Platform/Desktop/sim/SimScreenCapture.hpp"
#include "Platform/Desktop/testing/SimFaults.hpp"
#include "Platform/Runtime/Runtime.hpp"
#include "Platform/Runtime/testing/TestEnv.hpp"

namespace zelvora::testing {

class CaptureFixture : public ::testing::Test {
 protected:
  static constexpr std::int32_t kOwnPID = 1;
  static constexpr std::int32_t kSourcePID = 501;
  static constexpr std::int32_t kOtherPID = 502;

  CaptureFixture() {
    sim.addDisplay({.bounds = {0, 0, 1920, 1080}, .scale = 2});
    sim.addDisplay({.bounds = {1920, 0, 1920, 1080}, .scale = 2});
    sim.addApp({.pid = kSourcePID, .bundleID = "com.example.source", .name = "Source"});
    sim.addApp({.pid = kOtherPID, .bundleID = "com.example.other", .name = "Other"});
  }

  // The window as the directory lists it.
  AppWindow appWindow(desktop::WindowNumber number) {
    if (auto window = liveBindings::listedWindow(directory, number)) return std::move(*window);
    ADD_FAILURE() << "window " << number << " is not listed";
    return AppWindow(number, 0, std::nullopt, "", std::nullopt, {}, false);
  }

  // Runs an asynchronous operation on the manual clock until nothing is left to run.
  template <class T>
  std::optional<T> await(runtime::Async<T> operation) {
    return runInTest(env, std::move(operation));
  }

  bool awaitVoid(runtime::Async<void> operation) { return runInTest(env, std::move(operation)); }

  runtime::TestEnv env;
  desktop::Sim sim{kOwnPID};
  desktop::SimFaults faults{sim};
  desktop::SimScreenCapture capture{sim, env};
  AppInfoCache appInfo{sim, env.concurrent()};
  WindowOcclusion occlusion{sim};
  WindowServerDirectory directory{env, sim, appInfo, occlusion, kOwnPID};
  CaptureServices services{&env, &capture, &occlusion, &directory};
};

}  // namespace zelvora::testing
