// XvfbSession: the X session of the toolkit's X11 tests: a private X server with openbox managing
// it (the desktop tests' X11Session), and a tray host (trayer) on request. Every process it starts
// ends with it, on every path (and with the test program, should that die first). Test thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Platform/Desktop/x11/testing/TestProcess.hpp"
#include "Platform/Desktop/x11/testing/X11Session.hpp"

namespace zelvora::ui::qt::testing {

class XvfbSession {
 public:
  XvfbSession();
  ~XvfbSession();
  XvfbSession(const XvfbSession&) = delete;
  XvfbSession& operator=(const XvfbSession&) = delete;

  // ":N", or empty when the server did not start.
  const std::string& display() const { return display_; }
  bool isRunning() const { return session_ != nullptr; }

  // Starts a tray host and waits (bounded) until it owns the tray selection.
  bool startTrayHost();
  void stopTrayHost();

 private:
  std::unique_ptr<desktop::x11::testing::X11Session> session_;
  std::optional<desktop::x11::testing::TestProcess> trayHost_;
  std::string display_;
};

}  // namespace zelvora::ui::qt::testing
