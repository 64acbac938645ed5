// X11MonitorsSession: the X session of the two-monitor tests, as their main() started it: a
// private Xvfb with openbox (the desktop tests' X11Session) whose 2304 x 1000 screen holds two RandR
// monitors: "side", 1280 x 1000 at (0, 0), and the primary "main", 1024 x 768 at (1280, 232), so
// that the primary monitor's top-left corner is not the root's origin on either axis. Test thread
// only.
#pragma once

#include <QRect>
#include <memory>
#include <string>

#include "Platform/Base/Result.hpp"
#include "Platform/Desktop/x11/testing/X11Session.hpp"

namespace zelvora::ui::qt::testing {

class X11MonitorsSession {
 public:
  // The primary monitor and the other one, in root coordinates.
  static constexpr QRect kPrimary{1280, 232, 1024, 768};
  static constexpr QRect kSide{0, 0, 1280, 1000};

  // The session with both monitors in place, or why there is none.
  static Result<std::unique_ptr<X11MonitorsSession>, std::string> start();

  desktop::x11::testing::X11Session& x11() { return *session_; }

  static void set(X11MonitorsSession& session) { current() = &session; }
  static X11MonitorsSession& get() { return *current(); }

 private:
  explicit X11MonitorsSession(std::unique_ptr<desktop::x11::testing::X11Session> session)
      : session_(std::move(session)) {}
  static X11MonitorsSession*& current() {
    static X11MonitorsSession* session = nullptr;
    return session;
  }

  std::unique_ptr<desktop::x11::testing::X11Session> session_;
};

}  // namespace zelvora::ui::qt::testing
