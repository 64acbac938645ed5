// The bridge controller end to end: a real headless Chromium loads the test extension, starts the
// real tessarine program from the manifest the controller installs at start, and the extension
// talks through it to the controller's real socket server. Waiting on a browser takes real time,
// in bounded waits; everything else runs on the test environment of the runtime.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>
#include <unistd.h>

#include "PinBridge/BridgeConstants.hpp"
#include "PinBridge/BridgeSocketPath.hpp"
#include "PinBridge/NativeMessagingManifestInstaller.hpp"
#include "PinBridge/UnixSocketBridgeServer.hpp"
#include "PinCore/testing/RunInTest.hpp"
#include "Platform/Desktop/sim/Sim.hpp"
#include "Platform/Runtime/testing/TestEnv.hpp"
#include "Tessarine/e2e/TestBrowser.hpp"
#include "Zelvora/BrowserBridgeController.hpp"

namespace zelvora {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

bool pumpUntil(runtime::TestEnv& env, const std::function<bool()>& condition, std::chrono::seconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;  // layering: allowed (real browser)
  for (;;) {
    env.runUntilIdle();
    if (condition()) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;  // layering: allowed (real browser)
    std::this_thread::sleep_for(5ms);  // layering: allowed (real browser)
  }
}

TEST(BrowserBridgeLink, TheControllerPicksDetachesAndCollectsThroughARealBrowser) {
  if (::access(e2e::chromiumPath, X_OK) != 0) GTEST_SKIP() << "Chromium is not installed (scripts/setup installs it)";
  std::string pattern = "/tmp/zctl-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const std::string root = pattern;
  const std::string dataHome = root + "/data";
  const std::string configFolder = root + "/config";
  const std::string userDataFolder = configFolder + "/chromium";
  const std::string extensionFolder = root + "/extension";
  for (const auto& folder : {dataHome, userDataFolder, extensionFolder}) fs::create_directories(folder);
  e2e::writeTestExtension(extensionFolder);
  SocketPathInputs inputs = BridgeSocketPath::currentInputs();
  inputs.xdgDataHome = dataHome;
  const auto socketPath = BridgeSocketPath::socketPath(inputs);

  runtime::TestEnv env;
  desktop::Sim sim{::getpid()};
  std::vector<std::string> standardError;
  LogFile logFile{root + "/logs", 1 << 20, 1, env, {[&](std::string_view line) { standardError.emplace_back(line); }, "UTC"}};
  DebugLog log{true, logFile, env};
  foundation::SystemLog systemLog{true, [](std::string_view) {}};
  auto server = std::make_unique<UnixSocketBridgeServer>(
      env, socketPath, BrowserBridgeController::peerPolicy(std::nullopt, std::string(TESSARINE_PROGRAM)), 20s,
      dataHome + "/Zelvora");
  auto controller = BrowserBridgeController::make(
      {.env = env,
       .workspace = sim,
       .displays = sim,
       .onScreenWindows = [] { return std::vector<AppWindow>{}; },
       .log = log,
       .systemLog = systemLog.logger("bridge"),
       .isNormalInstallLocation = [] { return true; },
       .installManifests =
           [&](bool force) {
             return NativeMessagingManifestInstaller::installIfNeeded(std::string(TESSARINE_PROGRAM),
                                                                      {e2e::testExtensionID}, force, configFolder);
           },
       .activateChrome = [] {}},
      std::move(server));
  int extensionConnections = 0;
  int disconnections = 0;
  std::vector<bool> picking;
  std::optional<WebPickPayload> picked;
  controller->onExtensionConnected = [&] { ++extensionConnections; };
  controller->onExtensionDisconnected = [&] { ++disconnections; };
  controller->onPickingChange = [&](bool on) { picking.push_back(on); };
  controller->onPinTarget = [&](const WebPickPayload& payload, const BridgeClient&) { picked = payload; };

  controller->start();
  EXPECT_TRUE(fs::exists(userDataFolder + "/NativeMessagingHosts/" + NativeMessagingManifestInstaller::manifestFileName));

  auto browser = std::make_unique<e2e::TestBrowser>(userDataFolder, extensionFolder, dataHome);
  ASSERT_TRUE(browser->started());
  sim.addApp({.pid = browser->pid(), .bundleID = "org.chromium.Chromium", .name = "Chromium"});
  ASSERT_TRUE(pumpUntil(env, [&] { return extensionConnections == 1; }, 30s)) << "no hello from the extension";
  EXPECT_FALSE(controller->isChromeExtensionConnected()) << "Chromium is no Google Chrome channel";

  // A pick in the browser: the extension answers with its target, which ends the pick.
  ASSERT_TRUE(controller->startPick(*sim.runningApplication(browser->pid())));
  ASSERT_TRUE(pumpUntil(env, [&] { return picked.has_value(); }, 10s)) << "no pick";
  EXPECT_EQ(picked->url, "https://example.com/a");
  EXPECT_EQ(picked->target.initialRectInViewport, Rect(1, 2, 30, 40));
  EXPECT_EQ(picking, (std::vector<bool>{true, false}));

  WebPinSpec pin;
  pin.url = "https://example.com/a";
  pin.profileID = "e2e";
  pin.browserBundleID = "org.chromium.Chromium";
  pin.sourceTabID = 5;
  auto detached = testing::startInTest(env, controller->detachTab(pin));
  ASSERT_TRUE(pumpUntil(env, [&] { return detached->has_value(); }, 10s)) << "no detach answer";
  EXPECT_EQ(**detached, WebTabDetachResult::detached(Rect(10, 20, 800, 600), 1.25, std::nullopt));

  std::optional<std::optional<WebSessionSnapshot>> session;
  controller->collectSession(pin, [&](std::optional<WebSessionSnapshot> snapshot) { session = snapshot; });
  ASSERT_TRUE(pumpUntil(env, [&] { return session.has_value(); }, 10s)) << "no session";
  ASSERT_TRUE(*session);
  EXPECT_EQ((*session)->cookies.size(), 1u);
  EXPECT_EQ((*session)->localStorage.size(), 1u) << "the host scopes its session to the tab";

  browser->close();
  EXPECT_TRUE(pumpUntil(env, [&] { return disconnections == 1; }, 15s)) << "the extension did not go";
  controller->stop();
  env.runUntilIdle();
  EXPECT_FALSE(fs::exists(socketPath));
  EXPECT_EQ(disconnections, 1);
  browser.reset();
  controller.reset();
  env.runUntilIdle();
  std::error_code ignored;
  fs::remove_all(root, ignored);
}

}  // namespace
}  // namespace zelvora
