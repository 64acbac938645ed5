#include "Platform/UI/Qt/testing/OffscreenTestMain.hpp"

#include <gtest/gtest.h>

#include <QApplication>

namespace zelvora::ui::qt::testing {

int runTestsOffscreen(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

}  // namespace zelvora::ui::qt::testing
