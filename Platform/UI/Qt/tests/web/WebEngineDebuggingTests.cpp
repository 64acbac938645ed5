// With a debugging port asked for before the start-up preparation, a running engine listens on
// nothing there.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "Platform/UI/Qt/QtWebEngineStartup.hpp"
#include "Platform/UI/Qt/testing/QtWebTestHarness.hpp"

namespace zelvora::ui::qt {
namespace {

bool somethingListensOn(int port) {
  const int client = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool connected = ::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(client);
  return connected;
}

TEST(WebEngineDebugging, NoDebuggingPortIsOpenedWhateverTheEnvironmentAsked) {
  const char* port = std::getenv("ZELVORA_TEST_DEBUGGING_PORT");
  ASSERT_NE(port, nullptr);
  EXPECT_EQ(std::getenv(kWebEngineDebuggingVariable), nullptr);
  testing::QtWebHarness harness;
  auto view = harness.webEngine.makeWebView(contract::contractConfiguration());
  harness.loadPlainPage(*view);
  EXPECT_FALSE(somethingListensOn(std::atoi(port)));
}

}  // namespace
}  // namespace zelvora::ui::qt
