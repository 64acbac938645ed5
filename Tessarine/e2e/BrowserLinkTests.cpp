// The browser link end to end: a real headless Chromium loads a test extension of ours, starts the
// real tessarine program from the manifest the bridge's installer wrote, and the extension talks
// through it to the real bridge server of this process. Waiting on a browser takes real time, in
// bounded waits; everything else runs on the test environment of the runtime.
#include "PinBridge/BridgeConstants.hpp"
#include "PinBridge/BridgeSocketPath.hpp"
#include "PinBridge/NativeMessagingManifestInstaller.hpp"
#include "PinBridge/UnixSocketBridgeServer.hpp"
#include "Platform/Runtime/testing/TestEnv.hpp"
#include "Tessarine/e2e/TestBrowser.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>
#include <unistd.h>

namespace zelvora {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Out = BridgeOutboundMessage;
using In = BridgeInboundMessage;

// Runs the test environment until the condition holds or the real time limit passes.
bool pumpUntil(runtime::TestEnv& env, const std::function<bool()>& condition, std::chrono::seconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;  // layering: allowed (real browser)
  for (;;) {
    env.runUntilIdle();
    if (condition()) {
      return true;
    }
    if (std::chrono::steady_clock::now() > deadline) {  // layering: allowed (real browser)
      return false;
    }
    std::this_thread::sleep_for(5ms);  // layering: allowed (real browser)
  }
}

// The child of `parent` running `executable`, if any.
std::optional<pid_t> childRunning(pid_t parent, const std::string& executable) {
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) {
      continue;
    }
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    std::getline(stat, line);
    const auto afterName = line.rfind(')');
    if (afterName == std::string::npos) {
      continue;
    }
    char state = 0;
    pid_t parentPID = 0;
    if (std::sscanf(line.c_str() + afterName + 1, " %c %d", &state, &parentPID) != 2 || parentPID != parent) {
      continue;
    }
    std::error_code error;
    if (fs::read_symlink(entry.path() / "exe", error) == fs::path(executable)) {
      return static_cast<pid_t>(std::stoi(name));
    }
  }
  return std::nullopt;
}

class BrowserLink : public ::testing::Test {
protected:
  void SetUp() override {
    if (::access(e2e::chromiumPath, X_OK) != 0) {
      GTEST_SKIP() << "Chromium is not installed (scripts/setup installs it)";
    }
    std::string pattern = "/tmp/zlink-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root = pattern;
    dataHome = root + "/data";
    configFolder = root + "/config";
    // The installer serves Chromium's folder when it exists; the test's profile is that folder.
    userDataFolder = configFolder + "/chromium";
    extensionFolder = root + "/extension";
    for (const auto& folder : {dataHome, userDataFolder, extensionFolder}) {
      fs::create_directories(folder);
    }
    e2e::writeTestExtension(extensionFolder);

    SocketPathInputs inputs = BridgeSocketPath::currentInputs();
    inputs.xdgDataHome = dataHome;
    socketPath = BridgeSocketPath::socketPath(inputs);
  }

  void TearDown() override {
    browser.reset();
    server.reset();
    env.runUntilIdle();
    std::error_code ignored;
    if (!root.empty()) {
      fs::remove_all(root, ignored);
    }
  }

  void startServer() {
    server = std::make_unique<UnixSocketBridgeServer>(
        env, socketPath,
        BridgePeerPolicy::nativeHost(TESSARINE_PROGRAM, BridgeConstants::chromiumBrowserBundleIDs(), true),
        std::nullopt, dataHome + "/Zelvora");
    auto& handlers = server->handlers();
    handlers.onMessage = [this](const In& message, const BridgeClient& client) {
      messages.push_back(message);
      clients.push_back(client);
    };
    handlers.onClientDisconnected = [this](const BridgeClient&) { ++disconnections; };
    handlers.onConnectionChange = [this](bool connected) { connectionStates.push_back(connected); };
    handlers.onRejectedPeer = [this](const std::optional<PeerProcess>& peer) {
      rejected.push_back(peer ? peer->executablePath.value_or("-") + " parent " +
                                    peer->parentExecutablePath.value_or("-")
                              : "-");
    };
    ASSERT_TRUE(server->start().has_value());
  }

  template <class Kind>
  const Kind* lastOf() const {
    for (auto it = messages.rbegin(); it != messages.rend(); ++it) {
      if (const auto* found = std::get_if<Kind>(&it->value)) {
        return found;
      }
    }
    return nullptr;
  }

  runtime::TestEnv env;
  std::string root;
  std::string dataHome;
  std::string configFolder;
  std::string userDataFolder;
  std::string extensionFolder;
  std::string socketPath;
  std::unique_ptr<UnixSocketBridgeServer> server;
  std::unique_ptr<e2e::TestBrowser> browser;
  std::vector<In> messages;
  std::vector<BridgeClient> clients;
  std::vector<bool> connectionStates;
  std::vector<std::string> rejected;
  int disconnections = 0;
};

TEST_F(BrowserLink, TheExtensionAndTheBridgeTalkThroughTessarineStartedByChromium) {
  startServer();
  const auto manifests = NativeMessagingManifestInstaller::installIfNeeded(
      std::string(TESSARINE_PROGRAM), {e2e::testExtensionID}, false, configFolder);
  ASSERT_NE(std::find(manifests.begin(), manifests.end(),
                      userDataFolder + "/NativeMessagingHosts/" + NativeMessagingManifestInstaller::manifestFileName),
            manifests.end());

  browser = std::make_unique<e2e::TestBrowser>(userDataFolder, extensionFolder, dataHome);
  ASSERT_TRUE(browser->started());

  // Chromium starts Tessarine, the peer check accepts it, and the extension's hello arrives.
  ASSERT_TRUE(pumpUntil(env, [&] { return lastOf<In::Hello>() != nullptr || !rejected.empty(); }, 30s))
      << "no hello from the extension";
  ASSERT_EQ(rejected, std::vector<std::string>{});
  EXPECT_EQ(lastOf<In::Hello>()->extensionVersion, "0.4.0");
  EXPECT_EQ(lastOf<In::Hello>()->profileID, "e2e");
  ASSERT_EQ(server->connectedClients().size(), 1u);
  const BridgeClient client = server->connectedClients()[0];
  EXPECT_EQ(client.browserBundleID, "org.chromium.Chromium");
  EXPECT_EQ(client.browserPID, browser->pid());
  const auto host = childRunning(browser->pid(), TESSARINE_PROGRAM);
  ASSERT_TRUE(host) << "Tessarine is not a child of the browser";
  std::error_code error;
  EXPECT_EQ(fs::read_symlink("/proc/" + std::to_string(browser->pid()) + "/exe", error),
            fs::path(e2e::chromiumBinary));

  // A ping from the application reaches the extension, and its pong comes back.
  ASSERT_TRUE(server->send(Out{Out::Ping{}}, BridgeTarget::browser(browser->pid())));
  EXPECT_TRUE(pumpUntil(env, [&] { return lastOf<In::Pong>() != nullptr; }, 10s)) << "no pong";

  // The largest message the application may send crosses whole; one byte more is refused.
  const Out empty{Out::CollectSession{"big", "", std::nullopt}};
  const std::size_t envelope = empty.encode()->size();
  const std::string url(BridgeConstants::maxOutboundBytes - envelope, 'u');
  const Out atLimit{Out::CollectSession{"big", url, std::nullopt}};
  ASSERT_EQ(atLimit.encode()->size(), BridgeConstants::maxOutboundBytes);
  EXPECT_FALSE(server->send(Out{Out::CollectSession{"big", url + "u", std::nullopt}}, BridgeTarget::all()));
  ASSERT_TRUE(server->send(atLimit, BridgeTarget::all()));
  const std::string acknowledgement = "big:" + std::to_string(url.size());
  EXPECT_TRUE(pumpUntil(env, [&] {
    const auto* snapshot = lastOf<In::SessionSnapshot>();
    return snapshot != nullptr && snapshot->requestID == acknowledgement;
  }, 15s)) << "the 1 MiB message did not reach the extension";

  // Closing the browser ends Tessarine, and the server sees its client go.
  browser->close();
  EXPECT_TRUE(pumpUntil(env, [&] { return disconnections == 1; }, 15s)) << "the client did not go";
  EXPECT_EQ(connectionStates, (std::vector<bool>{true, false}));
  EXPECT_TRUE(pumpUntil(env, [&] { return e2e::processEnded(*host); }, 10s)) << "Tessarine still runs";
}

}  // namespace
}  // namespace zelvora
