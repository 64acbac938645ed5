// The fixture of the X11 backend's tests: a private Xvfb with openbox, the backend opened on it on
// the manual-clock test environment, and a test window program to make windows with. waitFor()
// runs the environment's ready work (the backend's event loop among it) and re-checks after each
// X event, so nothing sleeps.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>

#include <functional>
#include <memory>
#include <optional>

#include "Platform/Desktop/x11/X11Desktop.hpp"
#include "Platform/Desktop/x11/testing/X11Session.hpp"
#include "Platform/Desktop/x11/testing/X11TestWindows.hpp"
#include "Platform/Runtime/testing/TestEnv.hpp"

namespace zelvora::desktop::x11 {

class X11DesktopFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // The server goes away in some tests; writing to its socket must not end the test program.
    ::signal(SIGPIPE, SIG_IGN);
    auto started = testing::X11Session::start(sessionOptions());
    ASSERT_TRUE(started) << started.error();
    session = std::move(*started);
    auto opened = openX11Desktop(env, log, session->displayName());
    ASSERT_TRUE(opened) << describe(opened.error());
    desktop = std::move(*opened);
    auto client = testing::X11TestWindows::start(*session);
    ASSERT_TRUE(client);
    windows.emplace(std::move(*client));
  }

  // The X server and window manager a test runs on; the default session unless a test asks for
  // another.
  virtual testing::X11SessionOptions sessionOptions() const { return {}; }

  void TearDown() override {
    desktop.reset();
    env.runUntilIdle();
  }

  bool waitFor(const std::function<bool()>& condition) {
    return session->waitUntil([&] {
      env.runUntilIdle();
      return condition();
    });
  }

  xcb_window_t open(testing::TestWindowSpec spec) {
    const auto window = windows->open(spec);
    EXPECT_TRUE(window) << "the test window program opened no window";
    if (!window) return XCB_WINDOW_NONE;
    session->watch(*window);
    // Listed once the window manager has taken it in.
    waitFor([&] { return listed(*window).has_value(); });
    return *window;
  }

  std::optional<WindowListEntry> listed(xcb_window_t window) {
    const auto entries = desktop->copyWindowList(WindowListOption::all, 0);
    if (!entries) return std::nullopt;
    for (const auto& entry : *entries) {
      if (entry.number == window) return entry;
    }
    return std::nullopt;
  }

  // An attribute of an element, when it reads as a T.
  template <class T>
  std::optional<T> read(ElementRef element, std::string_view attribute) {
    auto value = desktop->copyAttributeValue(element, attribute);
    if (!value) return std::nullopt;
    if (const auto* typed = std::get_if<T>(&*value)) return *typed;
    return std::nullopt;
  }

  // The window's element in its application's tree.
  ElementRef elementOf(xcb_window_t window) {
    const auto entry = listed(window);
    return ElementRef{entry && entry->ownerPID ? *entry->ownerPID : 0, window};
  }

  runtime::TestEnv env;
  foundation::SystemLog log{false};
  std::unique_ptr<testing::X11Session> session;
  std::unique_ptr<X11Desktop> desktop;
  std::optional<testing::X11TestWindows> windows;
};

}  // namespace zelvora::desktop::x11
