#include "Tessarine/NativeHost.hpp"

#include "Tessarine/tests/HostTestSupport.hpp"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

namespace zelvora {
namespace {

using testing::Bytes;
using testing::concat;
using testing::frame;

// The host runs in a child process; the test plays the browser on its pipes and the application
// on the accepted socket, and both talk while the relay runs.
class RelayTest : public ::testing::Test {
protected:
  testing::TempFolder folder;
  std::string socketPath = folder.file("bridge.sock");
  testing::TestListener app{socketPath};
};

TEST_F(RelayTest, BytesFlowBothWaysUnchangedUntilTheBrowserCloses) {
  testing::HostProcess host(socketPath);
  const Bytes hello = frame(R"({"type":"hello","launchApp":false})");
  testing::writeBytes(host.toHost(), hello);
  const int connection = app.accept();
  ASSERT_EQ(testing::readExactly(connection, hello.size()), hello);

  // Toward the browser: two frames in one write, then one frame split inside its length field.
  const Bytes ping = frame(R"({"type":"ping"})");
  const Bytes pick = frame(R"({"type":"startPick"})");
  testing::writeBytes(connection, concat({ping, ping}));
  testing::writeBytes(connection, Bytes(pick.begin(), pick.begin() + 2));
  ASSERT_EQ(testing::readExactly(host.fromHost(), 2 * ping.size()), concat({ping, ping}));
  testing::writeBytes(connection, Bytes(pick.begin() + 2, pick.end()));
  ASSERT_EQ(testing::readExactly(host.fromHost(), pick.size()), pick);

  // Toward the application: a frame split inside its payload, then a large one.
  const Bytes pong = frame(R"({"type":"pong"})");
  testing::writeBytes(host.toHost(), Bytes(pong.begin(), pong.begin() + 7));
  ASSERT_EQ(testing::readExactly(connection, 7), Bytes(pong.begin(), pong.begin() + 7));
  testing::writeBytes(host.toHost(), Bytes(pong.begin() + 7, pong.end()));
  ASSERT_EQ(testing::readExactly(connection, pong.size() - 7), Bytes(pong.begin() + 7, pong.end()));

  host.closeInput();
  EXPECT_EQ(host.exitStatus(), 0);
  EXPECT_EQ(testing::readAll(connection), Bytes{}) << "the host closes its socket when it ends";
}

TEST_F(RelayTest, TheApplicationClosingEndsTheHostWhileTheBrowserStillWrites) {
  testing::HostProcess host(socketPath);
  const Bytes hello = frame(R"({"type":"hello"})");
  testing::writeBytes(host.toHost(), hello);
  const int connection = app.accept();
  ASSERT_EQ(testing::readExactly(connection, hello.size()), hello);

  ::shutdown(connection, SHUT_RDWR);

  EXPECT_EQ(host.exitStatus(), 0);
  EXPECT_EQ(testing::readAll(host.fromHost()), Bytes{}) << "the browser's side sees the end";
}

TEST_F(RelayTest, AFirstFrameTheApplicationDoesNotTakeWholeIsAFailure) {
  testing::HostProcess host(socketPath);
  // Larger than the socket holds, so the host is still writing it when the application goes.
  const Bytes first = frame(R"({"type":"hello","pad":")" + std::string(4 << 20, 'p') + R"("})");
  testing::WriterProcess browser(host.toHost(), first);
  const int connection = app.accept();
  ASSERT_EQ(testing::readExactly(connection, 4), Bytes(first.begin(), first.begin() + 4));

  ::shutdown(connection, SHUT_RDWR);

  EXPECT_EQ(host.exitStatus(), 1);
}

TEST_F(RelayTest, AMebibyteFrameEachWayCrossesWhole) {
  testing::HostProcess host(socketPath);
  testing::writeBytes(host.toHost(), frame("{}"));
  const int connection = app.accept();
  ASSERT_EQ(testing::readExactly(connection, 6), frame("{}"));

  std::string large(1 << 20, 'a');
  for (std::size_t i = 0; i < large.size(); ++i) {
    large[i] = static_cast<char>('a' + i % 26);
  }
  const Bytes big = frame(large);
  // More than the socket and the pipe hold: a writer process feeds one end while the test reads
  // the other.
  {
    testing::WriterProcess toBrowser(connection, big);
    EXPECT_EQ(testing::readExactly(host.fromHost(), big.size()), big);
  }
  {
    testing::WriterProcess toApp(host.toHost(), big);
    EXPECT_EQ(testing::readExactly(connection, big.size()), big);
  }

  host.closeInput();
  EXPECT_EQ(host.exitStatus(), 0);
}

}  // namespace
}  // namespace zelvora
