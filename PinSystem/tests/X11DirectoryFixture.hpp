// What the PinSystem tests over real windows share: a private Xvfb with openbox, the X11 desktop
// backend on it on the manual-clock test environment, and the window directory over that desktop,
// which describes windows as the pin system sees them.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <optional>

#include "PinSystem/AppInfoCache.hpp"
#include "PinSystem/WindowOcclusion.hpp"
#include "PinSystem/WindowServerDirectory.hpp"
#include "Platform/Desktop/x11/X11Desktop.hpp"
#include "Platform/Desktop/x11/testing/X11Session.hpp"
#include "Platform/Runtime/testing/TestEnv.hpp"

namespace zelvora {

class X11DirectoryFixture : public ::testing::Test {
 protected:
  // The server, the desktop and the directory; call with ASSERT_NO_FATAL_FAILURE from SetUp.
  void startDirectory() {
    ::signal(SIGPIPE, SIG_IGN);
    auto started = desktop::x11::testing::X11Session::start();
    ASSERT_TRUE(started) << started.error();
    session = std::move(*started);
    auto opened = desktop::x11::openX11Desktop(env, log, session->displayName());
    ASSERT_TRUE(opened) << desktop::x11::describe(opened.error());
    desktop = std::move(*opened);
    appInfo.emplace(*desktop, env.concurrent());
    occlusion.emplace(*desktop);
    directory.emplace(env, *desktop, *appInfo, *occlusion, static_cast<std::int32_t>(getpid()));
  }

  // Lets the directory and the desktop go, after whatever the test made over them.
  void stopDirectory() {
    directory.reset();
    appInfo.reset();
    desktop.reset();
    env.runUntilIdle();
  }

  // The window as the directory describes it, once it does and `holds` is true of it.
  std::optional<AppWindow> describe(std::uint32_t window, const std::function<bool(const AppWindow&)>& holds = {}) {
    session->watch(window);
    std::optional<AppWindow> described;
    session->waitUntil([&] {
      env.runUntilIdle();
      described = directory->describe(window);
      return described && (!holds || holds(*described));
    });
    return described;
  }

  runtime::TestEnv env;
  foundation::SystemLog log{false};
  std::unique_ptr<desktop::x11::testing::X11Session> session;
  std::unique_ptr<desktop::x11::X11Desktop> desktop;
  std::optional<AppInfoCache> appInfo;
  std::optional<WindowOcclusion> occlusion;
  std::optional<WindowServerDirectory> directory;
};

}  // namespace zelvora
