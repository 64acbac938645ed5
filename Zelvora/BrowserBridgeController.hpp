// BrowserBridgeController: the application's end of the link to the browser extension. It owns the
// socket server, keeps the native-messaging manifests in place, turns each message from a host into
// a state change or a callback to the application shell, hands element picking to the browser, and
// keeps track of which browser profiles have a connected extension (Google Chrome's above all). The
// requests that wait for the extension's answer (detach a tab, confirm its source, collect its
// session) are here too. Main actor, except where a member says otherwise.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "PinBridge/BridgePeerPolicy.hpp"
#include "PinBridge/BridgeServer.hpp"
#include "PinBridge/PendingBridgeReplies.hpp"
#include "PinCore/AppWindow.hpp"
#include "PinCore/ChromeExtensionStatus.hpp"
#include "PinCore/WebMirrorMessages.hpp"
#include "PinCore/WebPickPayload.hpp"
#include "PinCore/WebPinSpec.hpp"
#include "PinCore/WebSessionSnapshot.hpp"
#include "PinCore/WebTabDetachResult.hpp"
#include "Platform/Desktop/Displays.hpp"
#include "Platform/Desktop/Subscription.hpp"
#include "Platform/Desktop/Workspace.hpp"
#include "Platform/Foundation/SystemLogger.hpp"
#include "Platform/Runtime/Env.hpp"
#include "Platform/Runtime/Task.hpp"
#include "Zelvora/DebugLog.hpp"

namespace zelvora {

class BrowserBridgeController : public std::enable_shared_from_this<BrowserBridgeController> {
 public:
  // What the controller reaches outside itself; all must outlive it.
  struct Dependencies {
    runtime::Env& env;
    desktop::Workspace& workspace;
    desktop::Displays& displays;
    // The on-screen windows, front to back (the window directory's).
    std::function<std::vector<AppWindow>()> onScreenWindows;
    const DebugLog& log;
    // Category "bridge" of the system log.
    foundation::Logger systemLog;
    // False while the program runs from a temporary or read-only place.
    std::function<bool()> isNormalInstallLocation;
    // Writes the native-messaging manifests (rewriting all of them when forced); answers the files
    // that hold the current content.
    std::function<std::vector<std::string>(bool forceRewrite)> installManifests;
    std::function<void()> activateChrome;
  };

  // The same-user policy exactly when the switch's value is "1"; otherwise only Tessarine started
  // by a known browser may connect.
  static BridgePeerPolicy peerPolicy(const std::optional<std::string>& allowAnyPeer,
                                     const std::optional<std::string>& hostExecutable);

  static std::shared_ptr<BrowserBridgeController> make(Dependencies dependencies, std::unique_ptr<BridgeServer> server);
  ~BrowserBridgeController();
  BrowserBridgeController(const BrowserBridgeController&) = delete;
  BrowserBridgeController& operator=(const BrowserBridgeController&) = delete;

  BridgeServer& server() { return *server_; }
  bool isPicking() const { return isPicking_; }
  std::optional<std::int32_t> pickingBrowserPID() const { return pickingBrowserPID_; }
  std::optional<runtime::WallTime> lastChromeRejectionDate() const { return lastChromeRejectionDate_; }

  // Callbacks the shell sets; each must hold the shell weakly.
  std::function<void(bool)> onPickingChange;
  std::function<void(const WebPickPayload&, const BridgeClient&)> onPinTarget;
  std::function<void(const WebMirrorEvent&)> onMirrorEvent;
  std::function<void()> onExtensionConnected;
  std::function<void(bool)> onConnectionStateChanged;
  std::function<void()> onChromeExtensionConnected;
  std::function<void()> onChromeBridgeActivity;
  std::function<void()> onExtensionDisconnected;

  void start();
  void stop();

  // Asks the extension in that browser to start its element picker; true when a connected host of
  // the browser took the message.
  bool startPick(const desktop::RunningApplication& browser);
  void cancelPick();

  bool isChromeExtensionConnected() const;
  std::vector<ChromeConnectedExtension> chromeConnectedExtensions() const;
  // The Chromium-family browser a pick should start in: the frontmost one, the one under the
  // pointer, or (from the menu bar) the one whose window is frontmost below the Dock.
  std::optional<desktop::RunningApplication> targetChromiumApp(bool fromMenuBar);
  void repairNativeMessagingManifests();

  // --- Requests that wait for the extension ---
  static constexpr auto detachTimeout = std::chrono::seconds(5);
  static constexpr auto sessionTimeout = std::chrono::seconds(6);
  runtime::Async<WebTabDetachResult> detachTab(WebPinSpec pin);
  runtime::Async<bool> confirmDetachSource(WebPinSpec pin);
  // `completion` runs exactly once on the main actor: at once when nobody can be asked.
  void collectSession(const WebPinSpec& pin, std::function<void(std::optional<WebSessionSnapshot>)> completion);

  // The pointer in top-left screen coordinates.
  Point mouseQuartzLocation();

 private:
  BrowserBridgeController(Dependencies dependencies, std::unique_ptr<BridgeServer> server);

  void installServerHandlers();
  void observeWorkspace();
  void handle(const BridgeInboundMessage& message, const BridgeClient& client);
  void handleHello(const BridgeInboundMessage::Hello& hello, const BridgeClient& client);
  void handlePinWebTarget(const BridgeInboundMessage::PinWebTarget& target, const BridgeClient& client);
  void handleDetachResult(const BridgeInboundMessage::DetachResult& result);
  void handleSessionSnapshot(const BridgeInboundMessage::SessionSnapshot& snapshot);
  void endPick();
  void connectionChanged();
  void checkChromeConnection();
  void noticeDisconnectedProfiles();
  void chromeMayHaveTerminated(const std::optional<std::string>& bundleID);
  void fire(const std::function<void()>& callback) const;
  // Runs `work` with the controller, in a task of its own on the main actor, if it still exists.
  void later(std::string_view label, std::function<void(BrowserBridgeController&)> work);
  static void later(runtime::Env& env, std::weak_ptr<BrowserBridgeController> weak, std::string_view label,
                    std::function<void(BrowserBridgeController&)> work);

  Dependencies deps_;
  std::unique_ptr<BridgeServer> server_;
  bool isPicking_ = false;
  std::optional<std::int32_t> pickingBrowserPID_;
  std::vector<desktop::Subscription> workspaceObservers_;
  bool lastChromeConnected_ = false;
  std::optional<runtime::WallTime> lastChromeRejectionDate_;
  std::map<std::string, std::function<void(std::optional<WebSessionSnapshot>)>> sessionRequests_;
  PendingBridgeReplies<WebTabDetachResult> detachRequests_;
  PendingBridgeReplies<bool> sourceChecks_;
  std::set<std::string> connectedProfiles_;
  std::vector<runtime::TaskHandle> delayed_;
};

}  // namespace zelvora
