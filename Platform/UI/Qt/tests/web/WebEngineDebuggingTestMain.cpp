// The main of the test that the engine opens no debugging port: it asks for one on a free
// loopback port, as an inherited environment would, before the start-up preparation runs.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <string>

#include "Platform/UI/Qt/QtWebEngineStartup.hpp"

namespace {

int freeLoopbackPort() {
  const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(probe);
  return ntohs(address.sin_port);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string port = std::to_string(freeLoopbackPort());
  setenv(zelvora::ui::qt::kWebEngineDebuggingVariable, ("127.0.0.1:" + port).c_str(), 1);
  setenv("ZELVORA_TEST_DEBUGGING_PORT", port.c_str(), 1);
  zelvora::ui::qt::prepareWebEngineStartup(argc, argv);
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
