#include "Platform/UI/Qt/testing/XvfbTestMain.hpp"

#include <gtest/gtest.h>

#include <QApplication>
#include <cstdio>

#include "Platform/UI/Qt/testing/X11TestSession.hpp"

namespace zelvora::ui::qt::testing {

int runTestsOnXvfb(int argc, char** argv, const std::function<bool()>& beforeApplication) {
  ::testing::InitGoogleTest(&argc, argv);
  if (GTEST_FLAG_GET(list_tests)) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
  }
  XvfbSession session;
  if (!session.isRunning()) {
    std::fprintf(stderr, "could not start Xvfb and openbox\n");
    return 1;
  }
  if (beforeApplication && !beforeApplication()) return 1;
  X11TestSession::set(session);
  qputenv("DISPLAY", session.display().c_str());
  qputenv("QT_QPA_PLATFORM", "xcb");
  int result = 0;
  {
    QApplication app(argc, argv);
    result = RUN_ALL_TESTS();
  }
  return result;
}

}  // namespace zelvora::ui::qt::testing
