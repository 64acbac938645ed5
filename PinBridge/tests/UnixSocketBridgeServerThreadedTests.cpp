// The server on real threads and real (short) time: send() and the queries from many tasks while
// real Unix-socket clients come and go, callbacks on the main actor in event order, and stop()
// with sends in flight. Runs under ThreadSanitizer too, which judges the data races.
#include "PinBridge/UnixSocketBridgeServer.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <optional>
#include <nlohmann/json.hpp>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include "PinBridge/BridgeConstants.hpp"
#include "PinBridge/NativeMessagingFraming.hpp"
#include "Platform/Runtime/Runtime.hpp"
#include "Platform/Runtime/testing/ThreadedEnv.hpp"

namespace zelvora {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using runtime::Async;
using Out = BridgeOutboundMessage;

constexpr runtime::Duration kPatience = 30s;  // generous: a loaded machine under ThreadSanitizer
const std::string kEndMarker = "end";

Bytes frameOf(const std::string& json) { return NativeMessagingFraming::encode(Bytes(json.begin(), json.end())); }

Bytes helloFrom(const std::string& profileID, bool confirmsDetach) {
  const std::string capabilities = confirmsDetach ? R"(["detachTab.confirm"])" : "[]";
  return frameOf(R"({"type":"hello","extensionVersion":"1.0","profileID":")" + profileID +
                 R"(","capabilities":)" + capabilities + "}");
}

// What one client made of its stream: the mirror ids in arrival order, and every frame that was
// not a whole message of ours (a sign of frames written into each other).
struct Received {
  std::vector<std::string> mirrorIDs;
  int malformed = 0;
  bool ended = false;
  std::size_t leftoverBytes = 0;  // a frame cut short by the connection's end
};

// A blocking client of the bridge socket; every wait is bounded by a socket time-out.
class BlockingClient {
 public:
  explicit BlockingClient(const std::string& path) {
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const timeval receiveTimeout{0, 50'000};
    const timeval sendTimeout{5, 0};  // also bounds connect() while the listen backlog is full
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &receiveTimeout, sizeof receiveTimeout);
    ::setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &sendTimeout, sizeof sendTimeout);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.data(), path.size());
    connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  }
  ~BlockingClient() { ::close(fd_); }
  BlockingClient(const BlockingClient&) = delete;
  BlockingClient& operator=(const BlockingClient&) = delete;

  bool connected() const { return connected_; }
  bool write(const Bytes& bytes) const {
    return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
  }

  // Reads for at most one receive time-out and decodes the complete frames; false once the
  // server closed the connection.
  bool readOnce(Received& into) {
    std::uint8_t chunk[16384];
    const ssize_t count = ::recv(fd_, chunk, sizeof chunk, 0);
    if (count == 0 || (count < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
      into.ended = true;
      into.leftoverBytes = buffer_.size();
      return false;
    }
    if (count < 0) return true;
    buffer_.insert(buffer_.end(), chunk, chunk + count);
    auto frames = NativeMessagingFraming::decodeFrames(buffer_, BridgeConstants::maxOutboundBytes);
    if (!frames) {
      ++into.malformed;
      buffer_.clear();
      return true;
    }
    for (const auto& frame : *frames) record(frame, into);
    return true;
  }

 private:
  static void record(const Bytes& frame, Received& into) {
    const auto json = nlohmann::json::parse(frame.begin(), frame.end(), nullptr, false);
    if (json.is_discarded() || !json.is_object() || !json.contains("type")) {
      ++into.malformed;
    } else if (json["type"] == "mirrorStop" && json.contains("mirrorID") && json["mirrorID"].is_string()) {
      into.mirrorIDs.push_back(json["mirrorID"].get<std::string>());
    } else if (json["type"] != "ping") {
      ++into.malformed;
    }
  }

  int fd_ = -1;
  bool connected_ = false;
  Bytes buffer_;
};

// One callback as the main actor saw it.
struct Event {
  std::string kind;  // "connected", "disconnected", "hello", "gone"
  std::string profileID;
};

class BridgeServerThreadedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static int serial = 0;
    folder = fs::path(::testing::TempDir()) / ("zbt-" + std::to_string(::getpid()) + "-" + std::to_string(++serial));
    fs::remove_all(folder);
    fs::create_directories(folder);
    socketPath = (folder / "Zelvora/bridge.sock").string();
    // A short keepalive adds pings written by the server's own timer to the senders' frames.
    server = std::make_unique<UnixSocketBridgeServer>(env, socketPath, BridgePeerPolicy::sameUser(), 5ms,
                                                      (folder / "data").string());
    auto& h = server->handlers();
    h.onWarning = [](std::string_view) {};
    h.onMessage = [this](const BridgeInboundMessage& message, const BridgeClient&) {
      noteActor();
      if (const auto* hello = std::get_if<BridgeInboundMessage::Hello>(&message.value)) {
        events.push_back({"hello", hello->profileID.value_or("")});
      }
    };
    h.onConnectionChange = [this](bool connected) {
      noteActor();
      events.push_back({connected ? "connected" : "disconnected", ""});
    };
    h.onClientDisconnected = [this](const BridgeClient& client) {
      noteActor();
      events.push_back({"gone", client.profileID.value_or("")});
    };
  }
  void TearDown() override {
    EXPECT_TRUE(env.waitForTasks(kPatience));
    server.reset();
    fs::remove_all(folder);
  }

  void noteActor() {
    if (!runtime::isCurrent(env.mainActor())) ++callbacksOffMainActor;
  }

  // Polls on the runtime's clock until `done` holds; false when the patience runs out.
  template <class Condition>
  Async<bool> eventually(Condition done) {
    const auto deadline = env.now() + kPatience;
    while (!done()) {
      if (env.now() > deadline) co_return false;
      (void)co_await runtime::sleepUntil(env, env.now() + 2ms);
    }
    co_return true;
  }

  // True once exactly `wanted` stable clients are connected and have said hello.
  bool stableClientsReady(std::size_t wanted) const {
    std::size_t ready = 0;
    for (const auto& client : server->connectedClients()) {
      if (client.profileID && client.profileID->starts_with("stable") &&
          client.capabilities.contains(BridgeCapability::confirmedDetach)) {
        ++ready;
      }
    }
    return ready == wanted;
  }

  runtime::ThreadedEnv env{8};
  fs::path folder;
  std::string socketPath;
  std::unique_ptr<UnixSocketBridgeServer> server;
  std::vector<Event> events;  // plain on purpose: only the main actor writes it during the run
  std::atomic<int> callbacksOffMainActor{0};
};

TEST_F(BridgeServerThreadedTest, SendsAndQueriesFromManyTasksWhileClientsComeAndGo) {
  constexpr int kStable = 3;
  constexpr int kSenders = 6;
  constexpr int kSendsEach = 120;
  constexpr int kChurners = 3;
  constexpr int kRoundsEach = 6;

  std::vector<Received> stableReceived(kStable);  // each slot written by its own reader task
  std::vector<std::vector<std::string>> accepted(kSenders);  // each slot by its own sender task
  std::vector<Received> churnReceived(kChurners * kRoundsEach);
  std::atomic<int> refusedSends{0};
  std::atomic<int> implausibleQueries{0};
  std::atomic<int> churnConnectFailures{0};
  bool markerAccepted = false;
  auto finished = runtime::Channel<int>::unbounded();
  auto readersFinished = runtime::Channel<int>::unbounded();

  auto scenario = [&]() -> Async<void> {
    if (!server->start()) {
      ADD_FAILURE() << "the server did not start";
      co_return;
    }
    // Clients that stay connected while the senders run: each must receive every accepted frame.
    for (int index = 0; index < kStable; ++index) {
      auto reader = [&, index]() -> Async<void> {
        BlockingClient client(socketPath);
        Received& received = stableReceived[index];
        if (client.connected() && client.write(helloFrom("stable" + std::to_string(index), true))) {
          const auto deadline = env.now() + kPatience;
          while (env.now() < deadline && client.readOnce(received)) {
            if (!received.mirrorIDs.empty() && received.mirrorIDs.back() == kEndMarker) break;
          }
        }
        readersFinished.send(index);
        co_return;
      };
      runtime::spawn(env, env.concurrent(), "stable client", std::move(reader));
    }
    auto allStableReady = [&] { return stableClientsReady(kStable); };
    if (!co_await eventually(std::move(allStableReady))) {
      ADD_FAILURE() << "the stable clients never said hello";
    }

    for (int sender = 0; sender < kSenders; ++sender) {
      auto body = [&, sender]() -> Async<void> {
        for (int step = 0; step < kSendsEach; ++step) {
          const std::string id = "s" + std::to_string(sender) + "-" + std::to_string(step);
          if (server->send(Out{Out::MirrorStop{id}}, BridgeTarget::all())) {
            accepted[sender].push_back(id);
          } else {
            ++refusedSends;
          }
          // The stable clients are there throughout, whoever else comes and goes.
          const bool plausible = server->isExtensionConnected() && server->isConnected(BridgeTarget::all()) &&
                                 server->connectedClients().size() >= kStable &&
                                 !server->supports(BridgeCapability::tabScopedSession, BridgeTarget::all()) &&
                                 server->capabilities(BridgeTarget::browser(-1)).empty();
          if (!plausible) ++implausibleQueries;
          if (step % 8 == 7) (void)co_await runtime::sleepUntil(env, env.now() + 1ms);
        }
        finished.send(sender);
      };
      runtime::spawn(env, env.concurrent(), "sender", std::move(body));
    }

    // Clients that connect, say hello, read a little of what flows and leave, again and again.
    for (int churner = 0; churner < kChurners; ++churner) {
      auto body = [&, churner]() -> Async<void> {
        for (int round = 0; round < kRoundsEach; ++round) {
          const std::string profile = "churn" + std::to_string(churner) + "-" + std::to_string(round);
          BlockingClient client(socketPath);
          if (!client.connected() || !client.write(helloFrom(profile, false))) {
            ++churnConnectFailures;
            continue;
          }
          Received& received = churnReceived[churner * kRoundsEach + round];
          for (int read = 0; read < 3 && client.readOnce(received); ++read) {
          }
          (void)co_await runtime::sleepUntil(env, env.now() + 1ms);
        }
        finished.send(kSenders + churner);
      };
      runtime::spawn(env, env.concurrent(), "churning client", std::move(body));
    }

    for (int task = 0; task < kSenders + kChurners; ++task) (void)co_await finished.next();
    // Sent after every sender finished, so on each stable stream it comes last.
    markerAccepted = server->send(Out{Out::MirrorStop{kEndMarker}}, BridgeTarget::all(),
                                  {BridgeCapability::confirmedDetach});
    for (int reader = 0; reader < kStable; ++reader) (void)co_await readersFinished.next();
    // Every client has left; stop() reports no single departures, so wait for them first.
    auto allGone = [&] { return !server->isExtensionConnected(); };
    if (!co_await eventually(std::move(allGone))) ADD_FAILURE() << "clients still connected";
    server->stop();
  };
  runtime::spawn(env, env.mainActor(), "scenario", std::move(scenario));
  ASSERT_TRUE(env.waitForTasks(kPatience));

  EXPECT_EQ(callbacksOffMainActor, 0);
  EXPECT_EQ(implausibleQueries, 0);
  EXPECT_EQ(refusedSends, 0);
  EXPECT_EQ(churnConnectFailures, 0);
  EXPECT_TRUE(markerAccepted);

  // Every accepted frame reaches every stable client once, each sender's in the order it sent them.
  std::vector<std::string> allAccepted;
  for (const auto& ids : accepted) allAccepted.insert(allAccepted.end(), ids.begin(), ids.end());
  std::sort(allAccepted.begin(), allAccepted.end());
  for (int index = 0; index < kStable; ++index) {
    SCOPED_TRACE("stable client " + std::to_string(index));
    Received received = stableReceived[index];
    EXPECT_EQ(received.malformed, 0);
    ASSERT_FALSE(received.mirrorIDs.empty());
    EXPECT_EQ(received.mirrorIDs.back(), kEndMarker);
    received.mirrorIDs.pop_back();
    std::map<std::string, std::vector<std::string>> bySender;
    for (const auto& id : received.mirrorIDs) bySender[id.substr(0, id.find('-'))].push_back(id);
    for (int sender = 0; sender < kSenders; ++sender) {
      EXPECT_EQ(bySender["s" + std::to_string(sender)], accepted[sender]) << "sender " << sender;
    }
    std::sort(received.mirrorIDs.begin(), received.mirrorIDs.end());
    EXPECT_EQ(received.mirrorIDs, allAccepted);
  }
  for (const auto& received : churnReceived) EXPECT_EQ(received.malformed, 0);

  // Per client: its hello, then its disconnection; the connection as a whole opens and closes once.
  std::map<std::string, std::vector<std::string>> byProfile;
  std::vector<std::string> connection;
  for (const auto& event : events) {
    if (event.profileID.empty()) {
      connection.push_back(event.kind);
    } else {
      byProfile[event.profileID].push_back(event.kind);
    }
  }
  EXPECT_EQ(connection, (std::vector<std::string>{"connected", "disconnected"}));
  EXPECT_EQ(byProfile.size(), static_cast<std::size_t>(kStable + kChurners * kRoundsEach));
  for (const auto& [profile, kinds] : byProfile) {
    EXPECT_EQ(kinds, (std::vector<std::string>{"hello", "gone"})) << profile;
  }
}

TEST_F(BridgeServerThreadedTest, StopWhileSendsAreInFlightIsClean) {
  constexpr int kClients = 2;
  constexpr int kSenders = 6;
  constexpr int kMaxSendsEach = 4000;  // a bound in case stop() were never seen

  std::vector<Received> received(kClients);
  std::atomic<int> acceptedSends{0};
  std::atomic<int> sendersThatSawTheStop{0};
  std::atomic<bool> stopped{false};
  std::atomic<int> acceptedAfterStop{0};
  bool allConnected = false;

  auto scenario = [&]() -> Async<void> {
    if (!server->start()) {
      ADD_FAILURE() << "the server did not start";
      co_return;
    }
    for (int index = 0; index < kClients; ++index) {
      auto reader = [&, index]() -> Async<void> {
        BlockingClient client(socketPath);
        if (!client.connected() || !client.write(helloFrom("stable" + std::to_string(index), true))) co_return;
        const auto deadline = env.now() + kPatience;
        while (env.now() < deadline && client.readOnce(received[index])) {
        }
      };
      runtime::spawn(env, env.concurrent(), "client", std::move(reader));
    }
    auto ready = [&] { return stableClientsReady(kClients); };
    allConnected = co_await eventually(std::move(ready));

    for (int sender = 0; sender < kSenders; ++sender) {
      auto body = [&, sender]() -> Async<void> {
        for (int step = 0; step < kMaxSendsEach; ++step) {
          const bool wasStopped = stopped.load();
          const std::string id = "s" + std::to_string(sender) + "-" + std::to_string(step);
          if (!server->send(Out{Out::MirrorStop{id}}, BridgeTarget::all())) {
            ++sendersThatSawTheStop;
            co_return;
          }
          ++acceptedSends;
          if (wasStopped) ++acceptedAfterStop;
          (void)server->connectedClients();
          if (step % 8 == 7) (void)co_await runtime::sleepUntil(env, env.now() + 1ms);
        }
      };
      runtime::spawn(env, env.concurrent(), "sender", std::move(body));
    }
    auto underWay = [&] { return acceptedSends.load() >= 200; };
    (void)co_await eventually(std::move(underWay));
    server->stop();
    stopped = true;
  };
  runtime::spawn(env, env.mainActor(), "scenario", std::move(scenario));
  ASSERT_TRUE(env.waitForTasks(kPatience));

  EXPECT_TRUE(allConnected);
  EXPECT_EQ(sendersThatSawTheStop, kSenders);
  EXPECT_EQ(acceptedAfterStop, 0);
  EXPECT_EQ(callbacksOffMainActor, 0);
  EXPECT_FALSE(fs::exists(socketPath));
  for (int index = 0; index < kClients; ++index) {
    SCOPED_TRACE("client " + std::to_string(index));
    EXPECT_TRUE(received[index].ended);
    EXPECT_EQ(received[index].malformed, 0);
    EXPECT_FALSE(received[index].mirrorIDs.empty());
  }
  std::vector<std::string> connection;
  for (const auto& event : events) {
    if (event.kind == "connected" || event.kind == "disconnected") connection.push_back(event.kind);
  }
  EXPECT_EQ(connection, (std::vector<std::string>{"connected", "disconnected"}));
}

// stop() has released the socket, the connections and the lock when it returns: start() right
// after it succeeds in every round, and a connected client has seen its end by then.
TEST_F(BridgeServerThreadedTest, StartRightAfterStopSucceedsInATightLoop) {
  constexpr int kRounds = 200;
  int failedStarts = 0;
  int clientsNotEnded = 0;
  auto scenario = [&]() -> Async<void> {
    for (int round = 0; round < kRounds; ++round) {
      if (auto started = server->start(); !started) {
        ++failedStarts;
        continue;
      }
      std::optional<BlockingClient> client;
      if (round % 4 == 0) client.emplace(socketPath);
      if (client && client->connected()) {
        auto accepted = [&] { return !server->connectedClients().empty(); };
        (void)co_await eventually(std::move(accepted));
      }
      server->stop();
      if (client && client->connected()) {
        Received seen;  // pings may still wait unread before the end
        for (int read = 0; read < 16 && client->readOnce(seen);) ++read;
        if (!seen.ended) ++clientsNotEnded;
      }
    }
  };
  runtime::spawn(env, env.mainActor(), "start and stop", std::move(scenario));
  ASSERT_TRUE(env.waitForTasks(kPatience));
  EXPECT_EQ(failedStarts, 0);
  EXPECT_EQ(clientsNotEnded, 0);
  EXPECT_FALSE(fs::exists(socketPath));
}

}  // namespace
}  // namespace zelvora
