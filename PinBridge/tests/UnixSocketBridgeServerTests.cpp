// The server on real Unix sockets in a temporary folder, with real clients of this process, on the
// manual clock.
#include "PinBridge/UnixSocketBridgeServer.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "PinBridge/BridgeConstants.hpp"
#include "PinBridge/NativeMessagingFraming.hpp"
#include "Platform/Runtime/testing/TestEnv.hpp"

namespace zelvora {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Out = BridgeOutboundMessage;

Bytes frameOf(std::string_view json) { return NativeMessagingFraming::encode(Bytes(json.begin(), json.end())); }

// A connected client of the bridge socket, non-blocking once connected.
struct Client {
  int fd = -1;
  explicit Client(const std::string& path, int receiveBuffer = 0) {
    fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (receiveBuffer > 0) ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.data(), path.size());
    connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
  }
  ~Client() { close(); }
  void close() {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
  void write(const Bytes& bytes) const { ASSERT_EQ(::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size())); }
  // Everything readable now; `ended` once the server closed the connection.
  Bytes readAvailable() {
    Bytes bytes;
    std::uint8_t chunk[65536];
    for (;;) {
      ssize_t count = ::recv(fd, chunk, sizeof chunk, 0);
      if (count > 0) {
        bytes.insert(bytes.end(), chunk, chunk + count);
        continue;
      }
      if (count == 0) ended = true;
      return bytes;
    }
  }
  bool connected = false;
  bool ended = false;
};

class BridgeServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Short: socket paths must fit the socket address.
    static int serial = 0;
    folder = fs::path(::testing::TempDir()) / ("zb-" + std::to_string(::getpid()) + "-" + std::to_string(++serial));
    fs::remove_all(folder);
    fs::create_directories(folder);
    socketPath = (folder / "Zelvora/bridge.sock").string();
  }
  void TearDown() override {
    server.reset();
    env.runUntilIdle();
    fs::remove_all(folder);
  }

  UnixSocketBridgeServer& makeServer(BridgePeerPolicy policy = BridgePeerPolicy::sameUser(),
                                     std::optional<runtime::Duration> keepalive = 20s) {
    server = std::make_unique<UnixSocketBridgeServer>(env, socketPath, policy, keepalive, (folder / "data").string());
    auto& h = server->handlers();
    h.onMessage = [this](const BridgeInboundMessage& message, const BridgeClient& client) {
      events.push_back("message " + std::string(message.type()) + " " + std::to_string(client.id));
      messages.push_back(message);
    };
    h.onConnectionChange = [this](bool connected) { events.push_back(connected ? "connected" : "disconnected"); };
    h.onClientDisconnected = [this](const BridgeClient& client) { events.push_back("dropped " + std::to_string(client.id)); };
    h.onRejectedPeer = [this](const std::optional<PeerProcess>&) { events.push_back("rejected"); };
    h.onDecodeError = [this](const BridgeClient&, const BridgeCodingError& error) { events.push_back("decode error " + error.description); };
    h.onWarning = [this](std::string_view line) { warnings.emplace_back(line); };
    return *server;
  }

  runtime::TestEnv env;
  fs::path folder;
  std::string socketPath;
  std::unique_ptr<UnixSocketBridgeServer> server;
  std::vector<std::string> events;
  std::vector<BridgeInboundMessage> messages;
  std::vector<std::string> warnings;
};

TEST_F(BridgeServerTest, WarnsAtEveryStartWhileThePeerCheckIsWeakened) {
  struct Case {
    const char* name;
    BridgePeerPolicy policy;
    const char* warning;  // nullptr: no warning
  };
  const Case cases[] = {
      {"same user switch", BridgePeerPolicy::sameUser(), "PIN_BRIDGE_ALLOW_ANY_PEER=1 is on"},
      {"host not found", BridgePeerPolicy::nativeHost(std::nullopt, {"org.chromium.Chromium"}, true),
       "Tessarine's executable was not found"},
      {"verified host", BridgePeerPolicy::nativeHost("/usr/lib/zelvora/tessarine", {"org.chromium.Chromium"}, true),
       nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    warnings.clear();
    auto& s = makeServer(c.policy);
    ASSERT_TRUE(s.start().has_value());
    s.stop();
    env.runUntilIdle();
    ASSERT_TRUE(s.start().has_value());
    s.stop();
    env.runUntilIdle();
    if (c.warning == nullptr) {
      EXPECT_TRUE(warnings.empty());
      continue;
    }
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_NE(warnings[0].find(c.warning), std::string::npos) << warnings[0];
    EXPECT_EQ(warnings[0], warnings[1]);
    server.reset();
    env.runUntilIdle();
  }
}

TEST_F(BridgeServerTest, AcceptsReadsHelloAndSendsToMatchingClients) {
  auto& s = makeServer();
  ASSERT_TRUE(s.start().has_value());
  EXPECT_TRUE(s.start().has_value());  // a second start while listening does nothing
  EXPECT_EQ(fs::status(socketPath).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);

  Client client(socketPath);
  ASSERT_TRUE(client.connected);
  env.runUntilIdle();
  ASSERT_EQ(s.connectedClients().size(), 1u);
  const int id = s.connectedClients()[0].id;
  EXPECT_TRUE(s.isConnected(BridgeTarget::all()));
  EXPECT_FALSE(s.isConnected(BridgeTarget::profile(std::nullopt, "Default")));

  Bytes frames = frameOf(R"({"type":"hello","extensionVersion":"0.5.0","profileID":"Default","capabilities":["detachTab.confirm"]})");
  Bytes second = frameOf(R"({"type":"hello","extensionVersion":"0.6.0","capabilities":["collectSession.sourceTab"]})");
  frames.insert(frames.end(), second.begin(), second.end());
  client.write(frames);
  env.runUntilIdle();
  EXPECT_EQ(events, (std::vector<std::string>{"connected", "message hello " + std::to_string(id), "message hello " + std::to_string(id)}));
  const auto record = s.connectedClients()[0];
  EXPECT_EQ(record.profileID, "Default");  // kept by a hello without one
  EXPECT_EQ(record.extensionVersion, "0.6.0");
  EXPECT_EQ(record.capabilities, std::set{BridgeCapability::tabScopedSession});
  // Its browser was not identified (the test is no browser), so no profile target reaches it.
  EXPECT_FALSE(s.isConnected(BridgeTarget::profile(std::nullopt, "Default")));

  EXPECT_FALSE(s.send(Out{Out::StartPick{}}, BridgeTarget::all(), {BridgeCapability::confirmedDetach}));
  EXPECT_TRUE(s.send(Out{Out::StartPick{}}, BridgeTarget::all(), {BridgeCapability::tabScopedSession}));
  env.runUntilIdle();
  EXPECT_EQ(client.readAvailable(), frameOf(R"({"type":"startPick"})"));
}

TEST_F(BridgeServerTest, PingsEveryTwentySecondsOnTheManualClock) {
  auto& s = makeServer();
  ASSERT_TRUE(s.start().has_value());
  Client client(socketPath);
  env.runUntilIdle();
  env.advance(19s);
  EXPECT_TRUE(client.readAvailable().empty());
  env.advance(1s);
  const Bytes ping{0x0F, 0, 0, 0, '{', '"', 't', 'y', 'p', 'e', '"', ':', '"', 'p', 'i', 'n', 'g', '"', '}'};
  EXPECT_EQ(client.readAvailable(), ping);
  env.advance(20s);
  EXPECT_EQ(client.readAvailable(), ping);
  client.close();
  env.runUntilIdle();
  EXPECT_EQ(env.pendingTimerCount(), 0u);  // the keepalive stops with the last client
}

TEST_F(BridgeServerTest, NoKeepaliveWithoutAPositiveInterval) {
  auto& s = makeServer(BridgePeerPolicy::sameUser(), 0s);
  ASSERT_TRUE(s.start().has_value());
  Client client(socketPath);
  env.runUntilIdle();
  env.advance(60s);
  EXPECT_TRUE(client.readAvailable().empty());
}

TEST_F(BridgeServerTest, SendsUpToTheOutboundLimit) {
  auto& s = makeServer();
  ASSERT_TRUE(s.start().has_value());
  Client client(socketPath, 4 << 20);
  env.runUntilIdle();
  const std::size_t envelope = std::string_view(R"({"mirrorID":"","type":"mirrorStop"})").size();
  const std::string atLimit(BridgeConstants::maxOutboundBytes - envelope, 'm');
  EXPECT_FALSE(s.send(Out{Out::MirrorStop{atLimit + "m"}}, BridgeTarget::all()));
  EXPECT_TRUE(s.send(Out{Out::MirrorStop{atLimit}}, BridgeTarget::all()));
  env.runUntilIdle();
  Bytes received;
  for (int round = 0; round < 64 && received.size() < BridgeConstants::maxOutboundBytes + 4; ++round) {
    auto more = client.readAvailable();
    received.insert(received.end(), more.begin(), more.end());
    env.runUntilIdle();
  }
  EXPECT_EQ(received.size(), BridgeConstants::maxOutboundBytes + 4);
}

TEST_F(BridgeServerTest, AClientThatStopsReadingIsDroppedAtTheWriteDeadlineWithoutDelayingOthers) {
  auto& s = makeServer();
  ASSERT_TRUE(s.start().has_value());
  Client stalled(socketPath, 4096);
  env.runUntilIdle();
  const int stalledID = s.connectedClients()[0].id;
  Client reader(socketPath);
  env.runUntilIdle();
  stalled.write(frameOf(R"({"type":"hello","capabilities":["detachTab.confirm"]})"));
  env.runUntilIdle();

  // More than the stalled client's socket takes, sent to it alone.
  const std::string big(900'000, 'x');
  EXPECT_TRUE(s.send(Out{Out::MirrorStop{big}}, BridgeTarget::all(), {BridgeCapability::confirmedDetach}));
  env.runUntilIdle();
  EXPECT_TRUE(s.send(Out{Out::Ping{}}, BridgeTarget::all()));
  env.runUntilIdle();
  // The reader got its frames although the stalled client's queue is full.
  Bytes got = reader.readAvailable();
  EXPECT_GE(got.size(), 19u);

  env.advance(499ms);
  EXPECT_EQ(s.connectedClients().size(), 2u);
  env.advance(1ms);
  ASSERT_EQ(s.connectedClients().size(), 1u);
  EXPECT_NE(s.connectedClients()[0].id, stalledID);
  EXPECT_NE(std::find(events.begin(), events.end(), "dropped " + std::to_string(stalledID)), events.end());
}

// Each frame is taken in time, but the client reads slower than it is sent to: what waits for it
// is capped, and past the cap it is dropped as a stalled client is, on the spot and without
// touching the other client.
TEST_F(BridgeServerTest, AClientWhoseQueueOutgrowsTheCapIsDroppedWithoutTouchingOthers) {
  auto& s = makeServer();
  ASSERT_TRUE(s.start().has_value());
  Client slow(socketPath, 4096);
  env.runUntilIdle();
  const int slowID = s.connectedClients()[0].id;
  slow.write(frameOf(R"({"type":"hello","capabilities":["detachTab.confirm"]})"));
  Client fast(socketPath);
  env.runUntilIdle();

  const std::string big(900'000, 'x');
  const std::size_t frameBytes = big.size() + 40;
  std::size_t sentToSlow = 0;
  while (sentToSlow + frameBytes <= UnixSocketBridgeServer::maxQueuedBytes) {
    ASSERT_TRUE(s.send(Out{Out::MirrorStop{big}}, BridgeTarget::all(), {BridgeCapability::confirmedDetach}));
    env.runUntilIdle();
    sentToSlow += frameBytes;
  }
  EXPECT_EQ(s.connectedClients().size(), 2u);
  ASSERT_TRUE(s.send(Out{Out::MirrorStop{big}}, BridgeTarget::all(), {BridgeCapability::confirmedDetach}));
  env.runUntilIdle();

  ASSERT_EQ(s.connectedClients().size(), 1u);
  EXPECT_NE(s.connectedClients()[0].id, slowID);
  EXPECT_NE(std::find(events.begin(), events.end(), "dropped " + std::to_string(slowID)), events.end());
  EXPECT_TRUE(s.send(Out{Out::Ping{}}, BridgeTarget::all()));
  env.runUntilIdle();
  EXPECT_EQ(fast.readAvailable().size(), 19u);
  EXPECT_FALSE(fast.ended);
}

TEST_F(BridgeServerTest, ARefusedPeerReachesNoHandlerButTheRejection) {
  auto& s = makeServer(BridgePeerPolicy::nativeHost("/nonexistent/tessarine", BridgeConstants::chromiumBrowserBundleIDs(), true));
  ASSERT_TRUE(s.start().has_value());
  ::testing::internal::CaptureStderr();
  Client client(socketPath);
  env.runUntilIdle();
  const std::string line = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(events, std::vector<std::string>{"rejected"});
  EXPECT_TRUE(s.connectedClients().empty());
  EXPECT_EQ(line.rfind("[pin-bridge] rejected peer pid=" + std::to_string(::getpid()) + " exe=", 0), 0u) << line;
  client.readAvailable();
  EXPECT_TRUE(client.ended);
}

TEST_F(BridgeServerTest, BrokenFramesDropTheClientAndBadMessagesOnlyReport) {
  auto& s = makeServer();
  ASSERT_TRUE(s.start().has_value());
  Client midFrame(socketPath);
  Client oversized(socketPath);
  Client atLimit(socketPath);
  Client garbled(socketPath);
  env.runUntilIdle();
  ASSERT_EQ(s.connectedClients().size(), 4u);
  events.clear();

  Bytes partial = frameOf(R"({"type":"pong"})");
  partial.resize(10);
  midFrame.write(partial);
  oversized.write(Bytes{0x01, 0x00, 0x00, 0x01});
  atLimit.write(Bytes{0x00, 0x00, 0x00, 0x01});
  ::testing::internal::CaptureStderr();
  // A storage item whose key is page data and whose value is not a text: neither may reach the log.
  Bytes bad = frameOf(
      R"({"type":"sessionSnapshot","requestID":"R","session":{"cookies":[],"localStorage":{"SECRET":5},"sessionStorage":{}}})");
  Bytes good = frameOf(R"({"type":"pong"})");
  bad.insert(bad.end(), good.begin(), good.end());
  garbled.write(bad);
  env.runUntilIdle();
  midFrame.close();
  env.runUntilIdle();
  const std::string line = ::testing::internal::GetCapturedStderr();

  EXPECT_EQ(s.connectedClients().size(), 2u);  // the one at the limit waits for its payload
  EXPECT_EQ(messages, std::vector<BridgeInboundMessage>{BridgeInboundMessage{BridgeInboundMessage::Pong{}}});
  EXPECT_EQ(std::count_if(events.begin(), events.end(), [](auto& e) { return e.rfind("dropped", 0) == 0; }), 2);
  EXPECT_EQ(line.find("SECRET"), std::string::npos);
  EXPECT_NE(line.find("[pin-bridge] decode error: "), std::string::npos);
  EXPECT_NE(line.find(" type=sessionSnapshot"), std::string::npos) << line;
}

TEST_F(BridgeServerTest, FiftyClientsAtOnce) {
  auto& s = makeServer();
  ASSERT_TRUE(s.start().has_value());
  std::vector<std::unique_ptr<Client>> clients;
  for (int index = 0; index < 50; ++index) {
    clients.push_back(std::make_unique<Client>(socketPath));
    ASSERT_TRUE(clients.back()->connected);
    if (index % 5 == 4) env.runUntilIdle();  // the listen backlog holds 8
  }
  for (int index = 0; index < 50; ++index) {
    clients[index]->write(frameOf(R"({"type":"hello","profileID":"P)" + std::to_string(index) + R"("})"));
  }
  env.runUntilIdle();
  EXPECT_EQ(s.connectedClients().size(), 50u);
  EXPECT_EQ(messages.size(), 50u);
  EXPECT_TRUE(s.send(Out{Out::Ping{}}, BridgeTarget::all()));
  env.runUntilIdle();
  for (auto& client : clients) EXPECT_EQ(client->readAvailable().size(), 19u);
  clients.clear();
  env.runUntilIdle();
  EXPECT_TRUE(s.connectedClients().empty());
  EXPECT_EQ(std::count(events.begin(), events.end(), "connected"), 1);
  EXPECT_EQ(events.back(), "disconnected");
}

TEST_F(BridgeServerTest, ASecondServerIsRefusedByTheLockAndLeavesTheSocketAlone) {
  auto& s = makeServer();
  ASSERT_TRUE(s.start().has_value());
  UnixSocketBridgeServer second(env, socketPath, BridgePeerPolicy::sameUser(), std::nullopt, (folder / "data").string());
  auto refused = second.start();
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error(), std::error_code(EADDRINUSE, std::generic_category()));
  Client client(socketPath);
  env.runUntilIdle();
  EXPECT_EQ(s.connectedClients().size(), 1u);
}

TEST_F(BridgeServerTest, StopClosesEverythingAndStartListensAgain) {
  auto& s = makeServer();
  ASSERT_TRUE(s.start().has_value());
  Client first(socketPath);
  Client second(socketPath);
  env.runUntilIdle();
  events.clear();
  s.stop();
  env.runUntilIdle();
  EXPECT_EQ(events, std::vector<std::string>{"disconnected"});
  EXPECT_FALSE(fs::exists(socketPath));
  first.readAvailable();
  EXPECT_TRUE(first.ended);
  ASSERT_TRUE(s.start().has_value());
  Client third(socketPath);
  env.runUntilIdle();
  EXPECT_EQ(s.connectedClients().size(), 1u);
}

// stop() has closed the connections, the listening socket and the single-instance lock when it
// returns: start() may follow at once, with no turn of the executors in between.
TEST_F(BridgeServerTest, StopReleasesEverythingBeforeItReturns) {
  auto& s = makeServer();
  ASSERT_TRUE(s.start().has_value());
  Client client(socketPath);
  env.runUntilIdle();
  ASSERT_EQ(s.connectedClients().size(), 1u);
  for (int round = 0; round < 3; ++round) {
    s.stop();
    EXPECT_FALSE(fs::exists(socketPath));
    client.readAvailable();
    EXPECT_TRUE(client.ended);
    ASSERT_TRUE(s.start().has_value()) << "round " << round;
  }
  Client next(socketPath);
  env.runUntilIdle();
  EXPECT_EQ(s.connectedClients().size(), 1u);
}

TEST_F(BridgeServerTest, TheSocketFolderMustBeThisUsersOwn) {
  const std::string looseFolder = (folder / "loose").string();
  fs::create_directories(looseFolder);
  ::chmod(looseFolder.c_str(), 0755);
  socketPath = looseFolder + "/bridge.sock";
  ASSERT_TRUE(makeServer().start().has_value());
  EXPECT_EQ(fs::status(looseFolder).permissions() & fs::perms::all, fs::perms::owner_all);
  server.reset();
  env.runUntilIdle();

  fs::create_directory_symlink(looseFolder, folder / "link");
  socketPath = (folder / "link/bridge.sock").string();
  EXPECT_EQ(makeServer().start().error(), std::error_code(EPERM, std::generic_category()));

  std::string longPath = folder.string() + "/";
  longPath += std::string(108 - longPath.size() - std::string("/b.sock").size(), 'd') + "/b.sock";
  ASSERT_EQ(longPath.size(), 108u);
  socketPath = longPath;
  EXPECT_EQ(makeServer().start().error(), std::error_code(ENAMETOOLONG, std::generic_category()));
}

TEST_F(BridgeServerTest, CapabilitiesOfATargetAreThoseAllMatchesShare) {
  auto& s = makeServer();
  ASSERT_TRUE(s.start().has_value());
  Client a(socketPath);
  Client b(socketPath);
  env.runUntilIdle();
  a.write(frameOf(R"({"type":"hello","capabilities":["detachTab.confirm","detachTab.verifySource"]})"));
  b.write(frameOf(R"({"type":"hello","capabilities":["detachTab.verifySource","detachTab.recheckSource"]})"));
  env.runUntilIdle();
  EXPECT_EQ(s.capabilities(BridgeTarget::all()), std::set{BridgeCapability::verifiedDetach});
  EXPECT_TRUE(s.supports(BridgeCapability::confirmedDetach, BridgeTarget::all()));
  EXPECT_TRUE(s.capabilities(BridgeTarget::browser(-5)).empty());
}

}  // namespace
}  // namespace zelvora
