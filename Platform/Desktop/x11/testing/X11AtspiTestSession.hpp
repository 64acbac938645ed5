// X11AtspiTestSession: what the AT-SPI tests add to an X11Session: a private session bus
// (dbus-daemon --session, as dbus-run-session starts one) whose accessibility bus the bus launcher
// of at-spi2-core starts on demand, and the GTK 3 test application of known tree
// (X11AtspiTestApplication.py) on that bus and display. libatspi keeps the first bus it reached
// for the whole process, so the bus is started once per test program (bus()) and this process's
// DBUS_SESSION_BUS_ADDRESS names it from then on. Settings go to memory, never to the user's.
// Test thread only.
#pragma once

#include <xcb/xcb.h>

#include <optional>
#include <string>
#include <vector>

#include "Platform/Desktop/x11/testing/TestProcess.hpp"
#include "Platform/Desktop/x11/testing/X11Session.hpp"

namespace zelvora::desktop::x11::testing {

// The private session bus of this test program: its address, or nothing when it cannot start.
const std::optional<std::string>& privateSessionBus();

class X11AtspiTestApplication {
 public:
  struct Options {
    std::string title = "Atspi test";
    // More labels below the fixed elements, for a tree of a known size.
    int labels = 0;
    // The title of a second window, holding the label "Second"; none without it.
    std::string secondTitle = "";
  };
  // Starts the application on the session's display and the private bus and waits until its
  // window is shown.
  static std::optional<X11AtspiTestApplication> start(const X11Session& session, Options options);

  pid_t pid() const { return process_.pid(); }
  xcb_window_t window() const { return window_; }
  // The second window, when asked for one.
  std::optional<xcb_window_t> secondWindow() const { return secondWindow_; }
  // Sends a command (see the application) and waits for its answer.
  bool command(const std::string& line);
  // The next line it writes of itself ("pressed").
  std::optional<std::string> nextLine();
  // Stops and resumes the process, for an application that does not answer.
  void pause();
  void resume();

 private:
  X11AtspiTestApplication(TestProcess process, xcb_window_t window, std::optional<xcb_window_t> secondWindow)
      : process_(std::move(process)), window_(window), secondWindow_(secondWindow) {}

  TestProcess process_;
  xcb_window_t window_;
  std::optional<xcb_window_t> secondWindow_;
};

}  // namespace zelvora::desktop::x11::testing
