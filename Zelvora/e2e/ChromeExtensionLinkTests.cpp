// The browser-extension controller over a real Chromium: the profile row comes from the browser's own
// "Local State" and "Preferences" of a fresh profile, and a hello of our test extension through the
// real tessarine program and the bridge's socket server counts as no Google Chrome connection (the
// browser is Chromium). Waiting on a browser takes real time, in bounded waits; everything else runs
// on the test environment of the runtime.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>
#include <unistd.h>

#include "PinBridge/BridgeSocketPath.hpp"
#include "PinBridge/NativeMessagingManifestInstaller.hpp"
#include "PinBridge/UnixSocketBridgeServer.hpp"
#include "PinSystem/AppPreferences.hpp"
#include "PinSystem/ChromeEnvironment.hpp"
#include "Platform/Desktop/sim/Sim.hpp"
#include "Platform/Foundation/SystemProcessRunner.hpp"
#include "Platform/UI/testing/UiTestEnvironment.hpp"
#include "Tessarine/e2e/TestBrowser.hpp"
#include "Zelvora/BridgeChromeLinks.hpp"
#include "Zelvora/BrowserBridgeController.hpp"
#include "Zelvora/ChromeExtensionController.hpp"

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

TEST(ChromeExtensionLink, AFreshChromiumProfileGivesOneRowAndItsExtensionsHelloIsNoChromeConnection) {
  if (::access(e2e::chromiumPath, X_OK) != 0) GTEST_SKIP() << "Chromium is not installed (scripts/setup installs it)";
  std::string pattern = "/tmp/zext-XXXXXX";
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

  ui::testing::UiTestEnvironment test;
  runtime::TestEnv& env = test.env();
  desktop::Sim sim{::getpid()};
  // The desktop knows a Google Chrome; the browser that runs is Chromium.
  sim.installApplication("com.google.Chrome", "/usr/share/applications/google-chrome.desktop");
  LogFile logFile{root + "/logs", 1 << 20, 1, env, {[](std::string_view) {}, "UTC"}};
  DebugLog log{false, logFile, env};
  foundation::SystemLog systemLog{false, [](std::string_view) {}};
  auto server = std::make_unique<UnixSocketBridgeServer>(
      env, BridgeSocketPath::socketPath(inputs),
      BrowserBridgeController::peerPolicy(std::nullopt, std::string(TESSARINE_PROGRAM)), 20s, dataHome + "/Zelvora");
  auto bridge = BrowserBridgeController::make(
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
  int connections = 0;
  int disconnections = 0;
  bridge->onExtensionConnected = [&] { ++connections; };
  bridge->onExtensionDisconnected = [&] { ++disconnections; };

  foundation::SystemProcessRunner runner(env);
  ChromeEnvironment chrome(env, ChromeEnvironment::Desktop{sim, sim, sim, sim, sim}, runner);
  BridgeChromeLinks links(*bridge, chrome, userDataFolder);
  L10n l10n{std::nullopt, [] { return LanguageInputs{std::nullopt, std::vector<std::string>{"en"}, {}}; }, nullptr};
  ManagerModel model(test.ui().observation(), l10n);
  foundation::UserDefaults defaults = foundation::UserDefaults::inMemory();
  AppPreferences preferences(defaults);
  auto controller = ChromeExtensionController::make(
      {test.ui(), l10n, env, links, model, preferences, [] { return std::optional<Hotkey>(Hotkey::startPicking); }});

  bridge->start();
  auto browser = std::make_unique<e2e::TestBrowser>(userDataFolder, extensionFolder, dataHome);
  ASSERT_TRUE(browser->started());
  sim.addApp({.pid = browser->pid(), .bundleID = "org.chromium.Chromium", .name = "Chromium"});
  ASSERT_TRUE(pumpUntil(env, [&] { return connections == 1; }, 30s)) << "no hello from the extension";
  controller->refresh();
  EXPECT_FALSE(model.settings().chromeExtensionConnected) << "Chromium is no Google Chrome channel";

  // The browser writes its profile list and the profile's preferences for good when it quits.
  browser->close();
  ASSERT_TRUE(pumpUntil(env, [&] { return disconnections == 1 && e2e::processEnded(browser->pid()); }, 20s));
  ASSERT_TRUE(fs::is_regular_file(userDataFolder + "/Local State"));
  ASSERT_TRUE(fs::is_regular_file(userDataFolder + "/Default/Preferences"));
  controller->refresh();
  // The one profile's row offers the install in the profile folder the browser named.
  const auto& rows = model.settings().chromeExtensionRows;
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows.front().action, ChromeExtensionRowAction::install("Default"));
  EXPECT_FALSE(model.settings().chromeExtensionConnected);

  bridge->stop();
  browser.reset();
  env.runUntilIdle();
  fs::remove_all(root);
}

}  // namespace
}  // namespace zelvora
