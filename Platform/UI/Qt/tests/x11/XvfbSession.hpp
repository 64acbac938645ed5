// XvfbSession: a private X server (Xvfb on a free display) with openbox managing it, and a tray
// host (trayer) on request, for the tests that need real windows. Every process it starts ends
// with it, on every path (and with the test program, should that die first). Test thread only.
#pragma once

#include <sys/types.h>

#include <string>

namespace zelvora::ui::qt::testing {

class XvfbSession {
 public:
  XvfbSession();
  ~XvfbSession();
  XvfbSession(const XvfbSession&) = delete;
  XvfbSession& operator=(const XvfbSession&) = delete;

  // ":N", or empty when the server did not start.
  const std::string& display() const { return display_; }
  bool isRunning() const { return !display_.empty() && windowManager_ > 0; }

  // Starts a tray host and waits (bounded) until it owns the tray selection.
  bool startTrayHost();
  void stopTrayHost();

 private:
  pid_t server_ = -1;
  pid_t windowManager_ = -1;
  pid_t trayHost_ = -1;
  std::string display_;
};

}  // namespace zelvora::ui::qt::testing
