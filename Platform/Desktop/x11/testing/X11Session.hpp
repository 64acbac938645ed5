// X11Session: a private X server for tests: Xvfb on a free display (-displayfd, -nolisten tcp,
// RandR, Composite, Damage, MIT-SHM and XRes as Xvfb has them) and, unless asked otherwise, the
// openbox window manager on it. Both are ended by their pids when the session goes away, on every
// path (and get SIGKILL if the test process dies first). The session keeps a connection of its
// own that watches the root and the windows it is told about, so a test waits for what the X
// server or the window manager does with a bounded wait on X events, never by sleeping.
//
//   auto session = X11Session::start();            // or why Xvfb or openbox could not start
//   ASSERT_TRUE(session) << session.error();
//   session->displayName();                         // ":7", for DISPLAY
//   session->waitUntil([&] { return ...; });       // re-checked on each X event, 5 s at most
//   session->tool({"xdotool", "getwindowgeometry", "123"});
//
// Reusable beyond the desktop tests (a toolkit backend's tests, say). Test thread only.
#pragma once

#include <xcb/xcb.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Base/Result.hpp"
#include "Platform/Desktop/x11/testing/TestProcess.hpp"

namespace zelvora::desktop::x11::testing {

struct X11SessionOptions {
  int width = 1920;
  int height = 1080;
  // The screen's depth; its windows' pixels take 32 bits only at depth 24 (or 32).
  int depth = 24;
  bool windowManager = true;
  // The X server's records of its clients' processes (XRes); off, it knows no client's process.
  bool clientRecords = true;
  // The output's monitor, when it is to show only this part (top-left corner at the root's) of a
  // root `width` x `height`: a root larger than its monitor, as a grown root is. The server cannot
  // grow its root further.
  std::optional<std::pair<int, int>> monitorSize = std::nullopt;
};

class X11Session {
 public:
  // The running session, or why it could not start.
  static Result<std::unique_ptr<X11Session>, std::string> start(X11SessionOptions options = {});
  ~X11Session();
  X11Session(const X11Session&) = delete;
  X11Session& operator=(const X11Session&) = delete;

  const std::string& displayName() const { return displayName_; }
  // "DISPLAY=:n", for a program's environment.
  std::string displayVariable() const { return "DISPLAY=" + displayName_; }
  xcb_connection_t* connection() const { return connection_; }
  xcb_window_t root() const { return root_; }

  // Also reports this window's state and geometry changes to waitUntil().
  void watch(xcb_window_t window);
  // Checks `condition` now and after each X event the session sees, at most `timeout` long, and
  // at least every `recheck` (for what no event announces); true once it holds.
  bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout = std::chrono::seconds(5),
                 std::chrono::milliseconds recheck = std::chrono::milliseconds(20));
  // Waits for the server to handle every request sent so far by this session's connection.
  void sync();

  // Runs a tool against this display: its exit status and standard output.
  std::pair<int, std::string> tool(const std::vector<std::string>& argv) const;

  // Ends the X server now (the window manager goes with it): for tests of a lost connection.
  void killServer();
  // The X server's process, for a benchmark that counts its time.
  pid_t serverPID() const { return server_ ? server_->pid() : -1; }

 private:
  X11Session() = default;
  bool waitForWindowManager();
  // Declares the primary monitor over the output, of this size.
  bool declareMonitor(int width, int height);

  std::optional<TestProcess> server_;
  std::optional<TestProcess> windowManager_;
  std::string displayName_;
  std::string configFolder_;
  xcb_connection_t* connection_ = nullptr;
  xcb_window_t root_ = XCB_WINDOW_NONE;
};

}  // namespace zelvora::desktop::x11::testing
