// The main of the engine tests that need more than one host name: every name under "zelvora.test"
// reaches the loopback server, so a test can tell what a page of one host sends from what a page of
// another sends. Otherwise as the Qt tests' main.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <string>

#include "Platform/UI/Qt/QtWebEngineStartup.hpp"

int main(int argc, char** argv) {
  const char* inherited = std::getenv(zelvora::ui::qt::kWebEngineFlagsVariable);
  std::string flags = inherited ? std::string(inherited) + " " : std::string();
  flags += "--host-resolver-rules=MAP *.zelvora.test 127.0.0.1";
  ::setenv(zelvora::ui::qt::kWebEngineFlagsVariable, flags.c_str(), 1);
  zelvora::ui::qt::prepareWebEngineStartup(argc, argv);
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
