// The Qt tests' main: one QApplication for the whole program, offscreen unless the test runs under
// a display it was given (test discovery runs the program without the test's environment). The web
// engine's start-up preparation runs first, as in the application.
#include <gtest/gtest.h>

#include <QApplication>

#include "Platform/UI/Qt/QtWebEngineStartup.hpp"

int main(int argc, char** argv) {
  zelvora::ui::qt::prepareWebEngineStartup(argc, argv);
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
