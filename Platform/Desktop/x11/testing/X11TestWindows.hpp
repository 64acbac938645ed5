// X11TestWindows: one X client process of the test window program (zelvora-x11-test-window), whose
// windows a test opens, draws into, closes, and whose process it can kill. Each call returns once
// the X server has carried it out. Test thread only.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <optional>
#include <string>

#include "Platform/Desktop/x11/testing/TestProcess.hpp"
#include "Platform/Desktop/x11/testing/X11Session.hpp"

namespace zelvora::desktop::x11::testing {

struct TestWindowSpec {
  int x = 100;
  int y = 100;
  int width = 200;
  int height = 150;
  // The window's pixels: the test pattern (TestPattern.hpp), or one colour 0xRRGGBB.
  std::optional<std::uint32_t> color = std::nullopt;
  std::string title;
  // Leave out _NET_WM_PID, as xclock and xlogo do.
  bool withoutPID = false;
  // Claim another process id in _NET_WM_PID.
  std::optional<std::uint32_t> claimedPID = std::nullopt;
  // The title only in WM_NAME, as Latin-1.
  bool titleOnlyInWMName = false;
  // _NET_WM_WINDOW_TYPE without its prefix: normal, dialog, dock, desktop, notification.
  std::string type = "normal";
  bool above = false;
  // _NET_WM_WINDOW_OPACITY, 0...1; unset without one.
  std::optional<double> opacity = std::nullopt;
  // WM_CLIENT_MACHINE; empty names this host.
  std::string clientMachine = "";
  // Leave out WM_CLIENT_MACHINE.
  bool withoutClientMachine = false;
  // Mark the window _ZELVORA_SHARING_NONE, as Zelvora marks its own windows.
  bool sharingNone = false;
};

class X11TestWindows {
 public:
  // `environment` adds NAME=value entries to the program's environment.
  static std::optional<X11TestWindows> start(const X11Session& session, std::vector<std::string> environment = {});

  std::optional<xcb_window_t> open(const TestWindowSpec& spec);
  // Fills a rectangle of the window (its own coordinates) with one colour.
  bool fill(xcb_window_t window, int x, int y, int width, int height, std::uint32_t color);
  bool close(xcb_window_t window);
  pid_t pid() const { return process_.pid(); }
  // Ends the process at once, windows and all.
  void kill() { process_.kill(); }

 private:
  explicit X11TestWindows(TestProcess process) : process_(std::move(process)) {}
  bool command(const std::string& line, const std::string& expected);

  TestProcess process_;
};

}  // namespace zelvora::desktop::x11::testing
