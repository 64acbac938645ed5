// The X11 tests' main: a private Xvfb with openbox for the whole program, then one QApplication
// on it. Listing the tests needs no server.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdio>

#include "Platform/UI/Qt/testing/X11TestSession.hpp"

// Qt's X11 platform asks D-Bus about tray and accessibility services; libdbus keeps a buffer for
// the life of the process, which is no leak of ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so"; }

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (GTEST_FLAG_GET(list_tests)) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
  }
  zelvora::ui::qt::testing::XvfbSession session;
  if (!session.isRunning()) {
    std::fprintf(stderr, "could not start Xvfb and openbox\n");
    return 1;
  }
  zelvora::ui::qt::testing::X11TestSession::set(session);
  qputenv("DISPLAY", session.display().c_str());
  qputenv("QT_QPA_PLATFORM", "xcb");
  int result = 0;
  {
    QApplication app(argc, argv);
    result = RUN_ALL_TESTS();
  }
  return result;
}
