#include "Zelvora/BrowserBridgeController.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "PinBridge/BridgeConstants.hpp"
#include "PinCore/testing/RunInTest.hpp"
#include "Platform/Desktop/sim/Sim.hpp"
#include "Platform/Runtime/Runtime.hpp"
#include "Platform/Runtime/testing/TestEnv.hpp"

namespace zelvora {
namespace {

using namespace std::chrono_literals;
using Inbound = BridgeInboundMessage;

constexpr std::int32_t kOwnPID = 1;
constexpr std::int32_t kChrome = 40;
constexpr std::int32_t kEdge = 41;
constexpr std::int32_t kNotes = 42;

// Hosts that a test makes up: it connects and disconnects them and delivers their messages; what
// the controller sends is recorded and reaches the hosts that match, as the real server decides.
class FakeBridgeServer final : public BridgeServer {
 public:
  struct Sent {
    BridgeOutboundMessage message;
    BridgeTarget target;
    std::set<BridgeCapability> requiring;
  };

  Handlers& handlers() override { return handlers_; }
  Result<void, std::error_code> start() override {
    ++starts;
    if (startError) return make_unexpected(*startError);
    return {};
  }
  void stop() override { ++stops; }
  bool send(const BridgeOutboundMessage& message, const BridgeTarget& target,
            const std::set<BridgeCapability>& requiring) override {
    sent.push_back({message, target, requiring});
    for (const auto& client : matching(target)) {
      if (std::includes(client.capabilities.begin(), client.capabilities.end(), requiring.begin(), requiring.end())) {
        return true;
      }
    }
    return false;
  }
  std::vector<BridgeClient> connectedClients() const override { return clients; }
  bool isConnected(const BridgeTarget& target) const override { return !matching(target).empty(); }
  std::set<BridgeCapability> capabilities(const BridgeTarget& target) const override {
    const auto found = matching(target);
    if (found.empty()) return {};
    auto common = found.front().capabilities;
    for (const auto& client : found) {
      std::erase_if(common, [&](BridgeCapability c) { return !client.capabilities.contains(c); });
    }
    return common;
  }

  void connect(BridgeClient client) { clients.push_back(std::move(client)); }
  void disconnect(std::int32_t id) {
    const auto found = std::find_if(clients.begin(), clients.end(), [&](const auto& c) { return c.id == id; });
    const auto client = *found;
    clients.erase(found);
    handlers_.onClientDisconnected(client);
    handlers_.onConnectionChange(!clients.empty());
  }
  void deliver(Inbound::Value message, std::int32_t fromID) {
    const auto found = std::find_if(clients.begin(), clients.end(), [&](const auto& c) { return c.id == fromID; });
    handlers_.onMessage(Inbound{std::move(message)}, *found);
  }

  std::vector<BridgeClient> clients;
  std::vector<Sent> sent;
  int starts = 0;
  int stops = 0;
  std::optional<std::error_code> startError;

 private:
  std::vector<BridgeClient> matching(const BridgeTarget& target) const {
    std::vector<BridgeClient> found;
    for (const auto& client : clients) {
      const bool matches = std::visit(
          [&](const auto& t) {
            using T = std::decay_t<decltype(t)>;
            if constexpr (std::is_same_v<T, BridgeTarget::Browser>) {
              return client.browserPID == t.pid;
            } else if constexpr (std::is_same_v<T, BridgeTarget::Profile>) {
              const bool sameBrowser = !t.browserBundleID || !client.browserBundleID || t.browserBundleID == client.browserBundleID;
              return client.profileID == t.profileID && sameBrowser;
            } else {
              return true;
            }
          },
          target.value);
      if (matches) found.push_back(client);
    }
    return found;
  }

  Handlers handlers_;
};

BridgeClient host(std::int32_t id, std::int32_t browserPID, std::optional<std::string> bundleID,
                  std::optional<std::string> profile, std::set<BridgeCapability> capabilities = {}) {
  return BridgeClient{id, browserPID, std::move(bundleID), "1.2.0", std::move(profile), std::move(capabilities)};
}

class BridgeControllerTest : public ::testing::Test {
 protected:
  BridgeControllerTest() {
    sim.addApp({.pid = kChrome, .bundleID = "com.google.Chrome", .name = "Chrome"});
    sim.addApp({.pid = kEdge, .bundleID = "com.microsoft.edgemac", .name = "Edge"});
    sim.addApp({.pid = kNotes, .bundleID = "com.example.notes", .name = "Notes"});
    auto owned = std::make_unique<FakeBridgeServer>();
    server = owned.get();
    controller = BrowserBridgeController::make(
        {.env = env,
         .workspace = sim,
         .displays = sim,
         .onScreenWindows = [this] { return windows; },
         .log = debugLog,
         .systemLog = systemLog.logger("bridge"),
         .isNormalInstallLocation = [this] { return normalLocation; },
         .installManifests =
             [this](bool force) {
               manifestCalls.push_back(force);
               return std::vector<std::string>{"a.json", "b.json"};
             },
         .activateChrome = [this] { ++chromeActivations; }},
        std::move(owned));
    auto& c = *controller;
    c.onPickingChange = [this](bool picking) { events.push_back(picking ? "picking" : "notPicking"); };
    c.onPinTarget = [this](const WebPickPayload&, const BridgeClient& client) {
      events.push_back("pinTarget from " + std::to_string(client.id));
    };
    c.onExtensionConnected = [this] { events.push_back("extensionConnected"); };
    c.onConnectionStateChanged = [this](bool on) { events.push_back(on ? "chromeConnected" : "chromeDisconnected"); };
    c.onChromeExtensionConnected = [this] { events.push_back("chromeExtensionConnected"); };
    c.onChromeBridgeActivity = [this] { events.push_back("activity"); };
    c.onExtensionDisconnected = [this] { events.push_back("extensionDisconnected"); };
  }

  ~BridgeControllerTest() override {
    controller.reset();
    env.runUntilIdle();
  }

  void start() {
    controller->start();
    logLines();
    standardError.clear();
    events.clear();
  }

  void hello(std::int32_t id, std::set<BridgeCapability> capabilities = {}) {
    const auto& client = *std::find_if(server->clients.begin(), server->clients.end(), [&](const auto& c) { return c.id == id; });
    server->deliver(Inbound::Hello{"1.2.0", client.profileID, std::move(capabilities)}, id);
    env.runUntilIdle();
  }

  std::vector<std::string> logLines() {
    env.runUntilIdle();
    std::vector<std::string> lines;
    for (const auto& line : standardError) lines.push_back(line.substr(6));  // after "[pin] "
    return lines;
  }

  runtime::TestEnv env;
  desktop::Sim sim{kOwnPID};
  std::vector<std::string> standardError;
  LogFile logFile{std::filesystem::path(::testing::TempDir()) / ("bridge-log-" + std::to_string(::getpid())), 1 << 20, 1,
                  env, {[this](std::string_view line) { standardError.emplace_back(line); }, "UTC"}};
  DebugLog debugLog{true, logFile, env};
  std::vector<std::string> systemLines;
  foundation::SystemLog systemLog{true, [this](std::string_view line) { systemLines.emplace_back(line); }};
  std::vector<AppWindow> windows;
  bool normalLocation = true;
  std::vector<bool> manifestCalls;
  int chromeActivations = 0;
  FakeBridgeServer* server = nullptr;
  std::shared_ptr<BrowserBridgeController> controller;
  std::vector<std::string> events;
};

TEST(BridgePeerPolicy, OnlyTheValueOneAllowsAnyPeerOfThisUser) {
  EXPECT_EQ(BrowserBridgeController::peerPolicy("1", "/opt/tessarine"), BridgePeerPolicy::sameUser());
  for (const auto& value : {std::optional<std::string>("true"), std::optional<std::string>("01"),
                            std::optional<std::string>(""), std::optional<std::string>()}) {
    EXPECT_EQ(BrowserBridgeController::peerPolicy(value, "/opt/tessarine"),
              BridgePeerPolicy::nativeHost("/opt/tessarine", BridgeConstants::chromiumBrowserBundleIDs(), true));
  }
}

TEST_F(BridgeControllerTest, StartInstallsManifestsOrSaysWhyNot) {
  controller->start();
  EXPECT_EQ(manifestCalls, std::vector<bool>{false});
  EXPECT_EQ(logLines(), std::vector<std::string>{"bridge manifests installed=2"});
  EXPECT_EQ(server->starts, 1);

  standardError.clear();
  normalLocation = false;
  server->startError = std::make_error_code(std::errc::address_in_use);
  controller->start();
  EXPECT_EQ(manifestCalls.size(), 1u);
  EXPECT_EQ(logLines().front(), "bridge manifests skipped: running from a temporary location");
  ASSERT_EQ(systemLines.size(), 1u);
  EXPECT_NE(systemLines[0].find("Zelvora: 浏览器通信桥启动失败："), std::string::npos);
  env.runUntilIdle();

  controller->repairNativeMessagingManifests();
  EXPECT_EQ(manifestCalls.back(), true);
  EXPECT_EQ(logLines().back(), "bridge manifests repaired=2");
  EXPECT_EQ(chromeActivations, 1);
}

TEST_F(BridgeControllerTest, AChromeHelloReportsInOrderAndAnotherChromiumDoesNot) {
  start();
  server->connect(host(7, kChrome, "com.google.Chrome", "Default"));
  hello(7, {BridgeCapability::tabScopedSession, BridgeCapability::confirmedDetach});
  EXPECT_EQ(events, (std::vector<std::string>{"chromeExtensionConnected", "extensionConnected", "chromeConnected", "activity"}));
  EXPECT_EQ(logLines().back(),
            "extension connected v1.2.0 profile=Default browser=com.google.Chrome "
            "capabilities=[\"collectSession.sourceTab\", \"detachTab.confirm\"]");
  EXPECT_TRUE(controller->isChromeExtensionConnected());
  EXPECT_EQ(controller->chromeConnectedExtensions(), (std::vector<ChromeConnectedExtension>{{"1.2.0", "Default"}}));

  events.clear();
  server->connect(host(8, 99, "org.chromium.Chromium", std::nullopt));
  hello(8);
  EXPECT_EQ(events, (std::vector<std::string>{"extensionConnected", "activity"}));
  EXPECT_EQ(logLines().back(), "extension connected v1.2.0 profile=- browser=org.chromium.Chromium capabilities=[]");
}

TEST_F(BridgeControllerTest, AProfileIsGoneOnlyWithItsLastHost) {
  start();
  server->connect(host(7, kChrome, "com.google.Chrome", "Default"));
  server->connect(host(8, kChrome, "com.google.Chrome", "Default"));
  hello(7);
  hello(8);
  events.clear();
  server->disconnect(7);
  env.runUntilIdle();
  EXPECT_EQ(std::count(events.begin(), events.end(), "extensionDisconnected"), 0);
  EXPECT_EQ(logLines().back().rfind("extension disconnected profile=Default browser=com.google.Chrome", 0), 0u);
  server->disconnect(8);
  env.runUntilIdle();
  EXPECT_EQ(std::count(events.begin(), events.end(), "extensionDisconnected"), 1);
  EXPECT_EQ(std::count(events.begin(), events.end(), "chromeDisconnected"), 1);
}

TEST_F(BridgeControllerTest, PickingEndsOnlyForThePickingBrowserOrAThirdApplication) {
  start();
  server->connect(host(7, kChrome, "com.google.Chrome", "Default"));
  server->connect(host(8, kEdge, "com.microsoft.edgemac", "Default"));
  EXPECT_FALSE(controller->startPick(*sim.runningApplication(kNotes)));
  ASSERT_TRUE(controller->startPick(*sim.runningApplication(kChrome)));
  EXPECT_EQ(events, std::vector<std::string>{"picking"});
  EXPECT_EQ(sim.frontmostApplication()->pid, kChrome);

  server->deliver(Inbound::PinWebTarget{}, 8);
  env.runUntilIdle();
  EXPECT_EQ(events.back(), "pinTarget from 8");
  EXPECT_TRUE(controller->isPicking()) << "another browser's pick does not end ours";

  sim.activateApp(kOwnPID);
  env.runUntilIdle();
  EXPECT_TRUE(controller->isPicking()) << "activating ourselves keeps the pick";

  server->sent.clear();
  sim.activateApp(kNotes);
  env.runUntilIdle();
  EXPECT_FALSE(controller->isPicking());
  ASSERT_EQ(server->sent.size(), 1u);
  EXPECT_TRUE(std::holds_alternative<BridgeOutboundMessage::CancelPick>(server->sent[0].message.value));
  EXPECT_EQ(server->sent[0].target, (BridgeTarget{BridgeTarget::Browser{kChrome}}));

  events.clear();
  server->deliver(Inbound::PickCancelled{}, 8);
  env.runUntilIdle();
  EXPECT_TRUE(events.empty()) << "a cancelled pick while idle fires nothing";

  ASSERT_TRUE(controller->startPick(*sim.runningApplication(kChrome)));
  server->deliver(Inbound::PinWebTarget{}, 7);
  env.runUntilIdle();
  EXPECT_EQ(events, (std::vector<std::string>{"picking", "notPicking", "pinTarget from 7"}));
}

TEST_F(BridgeControllerTest, BrowserTerminationsAreCheckedAgainLater) {
  start();
  sim.quitApp(kEdge);
  env.runUntilIdle();
  EXPECT_TRUE(events.empty());
  env.advance(1s);
  EXPECT_EQ(events.size(), 1u);
  env.advance(2s);
  EXPECT_EQ(events.size(), 2u);

  events.clear();
  sim.quitApp(kChrome);
  env.runUntilIdle();
  EXPECT_EQ(events.size(), 1u);
  env.advance(3s);
  EXPECT_EQ(events.size(), 3u);
  sim.quitApp(kNotes);
  env.advance(3s);
  EXPECT_EQ(events.size(), 3u);
}

TEST_F(BridgeControllerTest, RejectedPeersAreLoggedWithEveryField) {
  start();
  server->handlers().onRejectedPeer(std::nullopt);
  PeerProcess peer;
  peer.pid = 321;
  peer.executablePath = "/opt/tessarine";
  peer.parentExecutablePath = "/opt/google/chrome/chrome";
  peer.parentIdentity = BrowserIdentity{"com.google.Chrome", true};
  server->handlers().onRejectedPeer(peer);
  env.runUntilIdle();
  EXPECT_EQ(logLines(), (std::vector<std::string>{
                            "bridge rejected peer pid=-1 exe=- parent=- parentBundle=- parentSig=-/-/valid=false",
                            "bridge rejected peer pid=321 exe=/opt/tessarine parent=/opt/google/chrome/chrome "
                            "parentBundle=com.google.Chrome parentSig=com.google.Chrome/-/valid=true"}));
  EXPECT_TRUE(controller->lastChromeRejectionDate());
  EXPECT_EQ(events, std::vector<std::string>{"activity"});
}

// Chrome has spoken to us since it was refused, so the refusal is no longer news to show.
TEST_F(BridgeControllerTest, AChromeHelloClearsTheRecentRejection) {
  start();
  PeerProcess refused;
  refused.pid = 321;
  refused.executablePath = "/opt/tessarine";
  refused.parentIdentity = BrowserIdentity{"com.google.Chrome", true};
  server->handlers().onRejectedPeer(refused);
  env.runUntilIdle();
  ASSERT_EQ(controller->lastChromeRejectionDate(), std::optional(env.wallNow()));

  server->connect(host(8, 99, "org.chromium.Chromium", std::nullopt));
  hello(8);
  EXPECT_TRUE(controller->lastChromeRejectionDate()) << "another Chromium's hello says nothing about Chrome";

  server->connect(host(7, kChrome, "com.google.Chrome", "Default"));
  hello(7);
  EXPECT_FALSE(controller->lastChromeRejectionDate());
}

TEST_F(BridgeControllerTest, WhereToPick) {
  sim.addDisplay({.bounds = {0, 0, 1440, 900}});
  sim.activateApp(kNotes);
  sim.movePointer({700, 400});
  EXPECT_FALSE(controller->targetChromiumApp(false)) << "pointer over the desktop";
  windows = {AppWindow(1, 5, "com.apple.dock", "Dock", std::nullopt, Rect(0, 0, 1440, 900), true),
             AppWindow(2, kEdge, "com.microsoft.edgemac", "Edge", "Page", Rect(0, 0, 500, 500), true)};
  EXPECT_FALSE(controller->targetChromiumApp(false));
  const auto fromMenuBar = controller->targetChromiumApp(true);
  ASSERT_TRUE(fromMenuBar);
  EXPECT_EQ(fromMenuBar->pid, kEdge);
  sim.activateApp(kChrome);
  EXPECT_EQ(controller->targetChromiumApp(false)->pid, kChrome);
}

TEST_F(BridgeControllerTest, WithoutScreensThePointerIsMeasuredFrom900) {
  sim.movePointer({100, 50});
  const auto bottomLeft = sim.mouseLocation();
  EXPECT_EQ(controller->mouseQuartzLocation(), (Point{100, 900 - bottomLeft.y}));
}

// --- Requests ---

WebPinSpec pinOf(std::optional<std::int64_t> tab = 12) {
  WebPinSpec pin;
  pin.url = "https://example.com/page";
  pin.profileID = "Default";
  pin.browserBundleID = "com.google.Chrome";
  pin.sourceTabID = tab;
  return pin;
}

const std::set<BridgeCapability> kAllDetach = {BridgeCapability::confirmedDetach, BridgeCapability::verifiedDetach,
                                               BridgeCapability::detachSourceRecheck};

std::string requestIDOf(const BridgeOutboundMessage& message) {
  return std::visit(
      [](const auto& m) -> std::string {
        if constexpr (requires { m.requestID; }) {
          if constexpr (std::is_same_v<decltype(m.requestID), std::string>) {
            return m.requestID;
          } else {
            return m.requestID.value_or("");
          }
        } else {
          return "";
        }
      },
      message.value);
}

TEST_F(BridgeControllerTest, DetachResultsAsTheExtensionAnswers) {
  start();
  server->connect(host(7, kChrome, "com.google.Chrome", "Default", kAllDetach));
  using Kind = WebTabDetachResult::Kind;
  struct Case {
    const char* name;
    bool ok;
    std::optional<double> zoom;
    std::optional<std::string> reason;
    Kind expected;
  };
  const double infinity = std::numeric_limits<double>::infinity();
  for (const auto& c : {Case{"good", true, 1.25, std::nullopt, Kind::detached}, Case{"zoom 0", true, 0.0, std::nullopt, Kind::refused},
                        Case{"negative", true, -1.0, std::nullopt, Kind::refused},
                        Case{"infinite", true, infinity, std::nullopt, Kind::refused},
                        Case{"missing", true, std::nullopt, "sourceChanged", Kind::sourceChanged},
                        Case{"source changed", false, 1.0, "sourceChanged", Kind::sourceChanged},
                        Case{"unverified", false, 1.0, "sourceUnverified", Kind::refused}}) {
    SCOPED_TRACE(c.name);
    server->sent.clear();
    auto answer = testing::startInTest(env, controller->detachTab(pinOf()));
    env.runUntilIdle();
    ASSERT_EQ(server->sent.size(), 1u);
    Inbound::DetachResult reply{12, c.ok, requestIDOf(server->sent[0].message), BridgeRect{10, 20, 800, 600}, c.reason, c.zoom,
                                std::nullopt};
    server->deliver(reply, 7);
    env.runUntilIdle();
    ASSERT_TRUE(answer->has_value());
    EXPECT_EQ((*answer)->kind, c.expected);
    if (c.expected == Kind::detached) {
      EXPECT_EQ(**answer, WebTabDetachResult::detached(Rect(10, 20, 800, 600), 1.25, std::nullopt));
    }
  }
  EXPECT_EQ(logLines().back(), "detachTab 12 → refused");
}

TEST_F(BridgeControllerTest, DetachGivesUpOrRefusesBeforeSending) {
  start();
  using Kind = WebTabDetachResult::Kind;
  EXPECT_EQ(testing::runInTest(env, controller->detachTab(pinOf(std::nullopt)))->kind, Kind::refused);
  EXPECT_EQ(testing::runInTest(env, controller->detachTab(pinOf()))->kind, Kind::unavailable);
  server->connect(host(7, kChrome, "com.google.Chrome", "Default",
                       {BridgeCapability::confirmedDetach, BridgeCapability::verifiedDetach}));
  EXPECT_EQ(testing::runInTest(env, controller->detachTab(pinOf()))->kind, Kind::unsupported);
  EXPECT_TRUE(server->sent.empty());

  server->clients.front().capabilities = kAllDetach;
  auto answer = testing::startInTest(env, controller->detachTab(pinOf()));
  env.advance(5s);
  ASSERT_TRUE(answer->has_value());
  EXPECT_EQ((*answer)->kind, Kind::timedOut);
  env.advance(1s);
  server->deliver(Inbound::DetachResult{12, true, requestIDOf(server->sent.back().message), BridgeRect{0, 0, 1, 1},
                                        std::nullopt, 1.0, std::nullopt},
                  7);
  env.runUntilIdle();
  EXPECT_EQ((*answer)->kind, Kind::timedOut) << "a late reply is dropped";
}

TEST_F(BridgeControllerTest, SessionCollectionScopesToTheTabOnlyWhenEveryHostDoes) {
  start();
  bool called = false;
  controller->collectSession(pinOf(), [&](std::optional<WebSessionSnapshot> session) {
    called = true;
    EXPECT_FALSE(session);
  });
  EXPECT_TRUE(called) << "nobody to ask: at once";

  WebSessionSnapshot snapshot;
  snapshot.localStorage["k"] = "v";
  for (const bool bothScope : {false, true}) {
    SCOPED_TRACE(bothScope);
    server->clients = {host(7, kChrome, "com.google.Chrome", "Default", {BridgeCapability::tabScopedSession}),
                       host(8, kChrome, "com.google.Chrome", "Default",
                            bothScope ? std::set{BridgeCapability::tabScopedSession} : std::set<BridgeCapability>{})};
    server->sent.clear();
    std::optional<std::optional<WebSessionSnapshot>> received;
    controller->collectSession(pinOf(), [&](std::optional<WebSessionSnapshot> session) { received = session; });
    ASSERT_EQ(server->sent.size(), 1u);
    const auto& collect = std::get<BridgeOutboundMessage::CollectSession>(server->sent[0].message.value);
    EXPECT_EQ(collect.sourceTabID.has_value(), bothScope);
    server->deliver(Inbound::SessionSnapshot{collect.requestID, snapshot}, 7);
    env.runUntilIdle();
    ASSERT_TRUE(received && *received);
    EXPECT_EQ((*received)->localStorage.empty(), !bothScope);
  }

  std::optional<std::optional<WebSessionSnapshot>> late;
  controller->collectSession(pinOf(), [&](std::optional<WebSessionSnapshot> session) { late = session; });
  env.advance(6s);
  ASSERT_TRUE(late);
  EXPECT_FALSE(*late);
}

TEST_F(BridgeControllerTest, SourceConfirmationWaitsForTheExtension) {
  start();
  EXPECT_EQ(testing::runInTest(env, controller->confirmDetachSource(pinOf(std::nullopt))), false);
  server->connect(host(7, kChrome, "com.google.Chrome", "Default", {BridgeCapability::detachSourceRecheck}));
  auto answer = testing::startInTest(env, controller->confirmDetachSource(pinOf()));
  env.runUntilIdle();
  server->deliver(Inbound::DetachSourceResult{requestIDOf(server->sent.back().message), true}, 7);
  env.runUntilIdle();
  EXPECT_EQ(*answer, true);
  auto silent = testing::startInTest(env, controller->confirmDetachSource(pinOf()));
  env.advance(5s);
  EXPECT_EQ(*silent, false);
}

}  // namespace
}  // namespace zelvora
