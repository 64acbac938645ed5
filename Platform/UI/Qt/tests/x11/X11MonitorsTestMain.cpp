// The main of the tests with two monitors: a private Xvfb with openbox whose screen is split into
// two RandR monitors, the primary one neither at the left nor at the top, set before the one
// QApplication starts (Qt reads the monitors when it starts). Listing the tests needs no server.
#include <gtest/gtest.h>
#include <signal.h>

#include <QApplication>
#include <cstdio>

#include "Platform/UI/Qt/tests/x11/X11MonitorsSession.hpp"

// Qt's X11 platform asks D-Bus about tray and accessibility services; libdbus keeps a buffer for
// the life of the process, which is no leak of ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so"; }

int main(int argc, char** argv) {
  using zelvora::ui::qt::testing::X11MonitorsSession;
  ::testing::InitGoogleTest(&argc, argv);
  if (GTEST_FLAG_GET(list_tests)) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
  }
  // The X11 desktop writes to the server's socket; a server that goes first must not end the tests.
  ::signal(SIGPIPE, SIG_IGN);
  auto session = X11MonitorsSession::start();
  if (!session) {
    std::fprintf(stderr, "%s\n", session.error().c_str());
    return 1;
  }
  X11MonitorsSession::set(**session);
  qputenv("DISPLAY", (*session)->x11().displayName().c_str());
  qputenv("QT_QPA_PLATFORM", "xcb");
  int result = 0;
  {
    QApplication app(argc, argv);
    result = RUN_ALL_TESTS();
  }
  return result;
}
