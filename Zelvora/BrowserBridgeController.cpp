#include "Zelvora/BrowserBridgeController.hpp"

#include <algorithm>

#include "PinBridge/BridgeConstants.hpp"
#include "PinBridge/SessionCollectionRequest.hpp"
#include "Platform/Base/Uuid.hpp"
#include "Platform/Runtime/Continuation.hpp"
#include "Platform/Runtime/Sleep.hpp"

namespace zelvora {

namespace {

using namespace std::chrono_literals;

bool isGoogleChrome(const std::optional<std::string>& bundleID) {
  return bundleID && bundleID->starts_with("com.google.Chrome");
}

bool isChromiumFamily(const std::optional<std::string>& bundleID) {
  return bundleID && BridgeConstants::chromiumBrowserBundleIDs().contains(*bundleID);
}

std::string orDash(const std::optional<std::string>& text) { return text ? *text : "-"; }

// "["a", "b"]": the capabilities' raw values, sorted.
std::string capabilityList(const std::set<BridgeCapability>& capabilities) {
  std::vector<std::string> names;
  for (const auto capability : capabilities) names.emplace_back(rawValue(capability));
  std::sort(names.begin(), names.end());
  std::string text = "[";
  for (std::size_t i = 0; i < names.size(); ++i) text += (i ? ", \"" : "\"") + names[i] + "\"";
  return text + "]";
}

std::string rejectionLine(const std::optional<PeerProcess>& peer) {
  if (!peer) return "bridge rejected peer pid=-1 exe=- parent=- parentBundle=- parentSig=-/-/valid=false";
  const auto& identity = peer->parentIdentity;
  return "bridge rejected peer pid=" + std::to_string(peer->pid) + " exe=" + orDash(peer->executablePath) +
         " parent=" + orDash(peer->parentExecutablePath) + " parentBundle=" + orDash(peer->parentBundleID()) +
         " parentSig=" + (identity ? identity->browserID : "-") + "/-/valid=" +
         (identity && identity->isValid ? "true" : "false");
}

std::optional<std::string> profileKey(const BridgeClient& client) {
  if (!client.profileID) return std::nullopt;
  return orDash(client.browserBundleID) + "|" + *client.profileID;
}

BridgeTarget profileTarget(const WebPinSpec& pin) {
  return BridgeTarget{BridgeTarget::Profile{pin.browserBundleID, pin.profileID}};
}

Rect rectOf(const BridgeRect& rect) { return Rect(rect.x, rect.y, rect.width, rect.height); }

WebTabDetachResult detachResultOf(const BridgeInboundMessage::DetachResult& reply) {
  const bool usableZoom = reply.pageZoom && std::isfinite(*reply.pageZoom) && *reply.pageZoom > 0;
  if (reply.ok && reply.windowFrame && usableZoom) {
    std::optional<Rect> anchor;
    if (reply.anchorViewportRect) anchor = rectOf(*reply.anchorViewportRect);
    return WebTabDetachResult::detached(rectOf(*reply.windowFrame), *reply.pageZoom, anchor);
  }
  return WebTabDetachResult::of(reply.reason == "sourceChanged" ? WebTabDetachResult::Kind::sourceChanged
                                                                : WebTabDetachResult::Kind::refused);
}

}  // namespace

BridgePeerPolicy BrowserBridgeController::peerPolicy(const std::optional<std::string>& allowAnyPeer,
                                                     const std::optional<std::string>& hostExecutable) {
  if (allowAnyPeer == "1") return BridgePeerPolicy::sameUser();
  return BridgePeerPolicy::nativeHost(hostExecutable, BridgeConstants::chromiumBrowserBundleIDs(), true);
}

std::shared_ptr<BrowserBridgeController> BrowserBridgeController::make(Dependencies dependencies,
                                                                       std::unique_ptr<BridgeServer> server) {
  return std::shared_ptr<BrowserBridgeController>(new BrowserBridgeController(std::move(dependencies), std::move(server)));
}

BrowserBridgeController::BrowserBridgeController(Dependencies dependencies, std::unique_ptr<BridgeServer> server)
    : deps_(std::move(dependencies)),
      server_(std::move(server)),
      detachRequests_(deps_.env),
      sourceChecks_(deps_.env) {}

BrowserBridgeController::~BrowserBridgeController() {
  for (const auto& task : delayed_) task.cancel();
}

void BrowserBridgeController::fire(const std::function<void()>& callback) const {
  if (callback) callback();
}

void BrowserBridgeController::later(runtime::Env& env, std::weak_ptr<BrowserBridgeController> weak,
                                    std::string_view label, std::function<void(BrowserBridgeController&)> work) {
  runtime::TaskBody body = [weak, work = std::move(work)]() -> runtime::Async<void> {
    if (auto self = weak.lock()) work(*self);
    co_return;
  };
  runtime::spawn(env, env.mainActor(), label, std::move(body));
}

void BrowserBridgeController::later(std::string_view label, std::function<void(BrowserBridgeController&)> work) {
  later(deps_.env, weak_from_this(), label, std::move(work));
}

// --- Start and stop ---

void BrowserBridgeController::start() {
  if (!deps_.isNormalInstallLocation()) {
    deps_.log.log("bridge manifests skipped: running from a temporary location");
  } else {
    const auto installed = deps_.installManifests(false);
    deps_.log.log("bridge manifests installed=" + std::to_string(installed.size()));
  }
  installServerHandlers();
  if (auto started = server_->start(); !started) {
    const auto description = started.error().message();
    deps_.systemLog.error("Zelvora: 浏览器通信桥启动失败：" + description);
    deps_.log.logError("bridge.start", {"error_code", description});
  }
  observeWorkspace();
}

void BrowserBridgeController::installServerHandlers() {
  std::weak_ptr<BrowserBridgeController> weak = weak_from_this();
  auto& handlers = server_->handlers();
  auto& env = deps_.env;
  handlers.onMessage = [weak, &env](const BridgeInboundMessage& message, const BridgeClient& client) {
    later(env, weak, "bridge.message", [message, client](BrowserBridgeController& self) { self.handle(message, client); });
  };
  handlers.onDecodeError = [weak, &env](const BridgeClient& client, const BridgeCodingError& error) {
    later(env, weak, "bridge.decodeError", [client, error](BrowserBridgeController& self) {
      self.deps_.log.logError("bridge.decode", {"BridgeCodingError", error.description});
      const bool pickingThere = !self.pickingBrowserPID_ || self.pickingBrowserPID_ == client.browserPID;
      if (self.isPicking_ && pickingThere) self.cancelPick();
    });
  };
  handlers.onConnectionChange = [weak, &env](bool) {
    later(env, weak, "bridge.connection", [](BrowserBridgeController& self) { self.connectionChanged(); });
  };
  const DebugLog& log = deps_.log;
  handlers.onClientDisconnected = [weak, &log, &env](const BridgeClient& client) {
    auto line = "extension disconnected profile=" + orDash(client.profileID) + " browser=" + orDash(client.browserBundleID);
    runtime::TaskBody body = [weak, &log, line = std::move(line)]() -> runtime::Async<void> {
      log.log(line);  // written even when the controller is gone
      if (auto self = weak.lock()) {
        self->noticeDisconnectedProfiles();
        self->fire(self->onChromeBridgeActivity);
      }
      co_return;
    };
    runtime::spawn(env, env.mainActor(), "bridge.disconnected", std::move(body));
  };
  // Arrives on the server's own executor: only the line is written there.
  handlers.onRejectedPeer = [weak, &log, &env](const std::optional<PeerProcess>& peer) {
    log.log(rejectionLine(peer));
    if (!peer || !isGoogleChrome(peer->parentBundleID())) return;
    runtime::TaskBody body = [weak, &env]() -> runtime::Async<void> {
      if (auto self = weak.lock()) {
        self->lastChromeRejectionDate_ = env.wallNow();
        self->fire(self->onChromeBridgeActivity);
      }
      co_return;
    };
    runtime::spawn(env, env.mainActor(), "bridge.rejected", std::move(body));
  };
}

void BrowserBridgeController::observeWorkspace() {
  auto& workspace = deps_.workspace;
  auto& env = deps_.env;
  std::weak_ptr<BrowserBridgeController> weak = weak_from_this();
  const auto ownPID = workspace.currentProcessID();
  workspaceObservers_.push_back(
      workspace.observeActivations(env.mainActor(), [weak, &env, ownPID](desktop::RunningApplication app) {
        later(env, weak, "bridge.activation", [pid = app.pid, ownPID](BrowserBridgeController& self) {
          if (self.isPicking_ && self.pickingBrowserPID_ && pid != *self.pickingBrowserPID_ && pid != ownPID) {
            self.cancelPick();
          }
        });
      }));
  workspaceObservers_.push_back(workspace.observeLaunchesOnPostingThread([weak, &env](desktop::RunningApplication app) {
    if (!isGoogleChrome(app.bundleID)) return;
    later(env, weak, "bridge.launch", [](BrowserBridgeController& self) { self.fire(self.onChromeBridgeActivity); });
  }));
  workspaceObservers_.push_back(
      workspace.observeTerminations(env.mainActor(), [weak, &env](desktop::RunningApplication app) {
        later(env, weak, "bridge.termination",
              [bundleID = app.bundleID](BrowserBridgeController& self) { self.chromeMayHaveTerminated(bundleID); });
      }));
}

void BrowserBridgeController::stop() {
  workspaceObservers_.clear();
  server_->stop();
  checkChromeConnection();
}

// --- Messages ---

void BrowserBridgeController::handle(const BridgeInboundMessage& message, const BridgeClient& client) {
  std::visit(
      [&](const auto& value) {
        using T = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<T, BridgeInboundMessage::Hello>) {
          handleHello(value, client);
        } else if constexpr (std::is_same_v<T, BridgeInboundMessage::PinWebTarget>) {
          handlePinWebTarget(value, client);
        } else if constexpr (std::is_same_v<T, BridgeInboundMessage::DetachResult>) {
          handleDetachResult(value);
        } else if constexpr (std::is_same_v<T, BridgeInboundMessage::DetachSourceResult>) {
          sourceChecks_.resolve(value.requestID, value.ok);
        } else if constexpr (std::is_same_v<T, BridgeInboundMessage::SessionSnapshot>) {
          handleSessionSnapshot(value);
        } else if constexpr (std::is_same_v<T, BridgeInboundMessage::MirrorEvent>) {
          if (onMirrorEvent) onMirrorEvent(value.event);
        } else if constexpr (std::is_same_v<T, BridgeInboundMessage::PickCancelled>) {
          pickingBrowserPID_.reset();
          if (isPicking_) endPick();
        }
      },
      message.value);
}

void BrowserBridgeController::handleHello(const BridgeInboundMessage::Hello& hello, const BridgeClient& client) {
  deps_.log.log("extension connected v" + hello.extensionVersion + " profile=" + orDash(hello.profileID) +
                " browser=" + orDash(client.browserBundleID) + " capabilities=" + capabilityList(hello.capabilities));
  if (isGoogleChrome(client.browserBundleID)) {
    lastChromeRejectionDate_.reset();
    fire(onChromeExtensionConnected);
  }
  fire(onExtensionConnected);
  checkChromeConnection();
  noticeDisconnectedProfiles();
  fire(onChromeBridgeActivity);
}

void BrowserBridgeController::handlePinWebTarget(const BridgeInboundMessage::PinWebTarget& target,
                                                 const BridgeClient& client) {
  const bool fromPickingBrowser =
      !pickingBrowserPID_ || (client.browserPID && static_cast<std::int32_t>(*client.browserPID) == *pickingBrowserPID_);
  if (isPicking_ && fromPickingBrowser) {
    pickingBrowserPID_.reset();
    endPick();
  }
  if (onPinTarget) onPinTarget(target.payload, client);
}

void BrowserBridgeController::endPick() {
  isPicking_ = false;
  if (onPickingChange) onPickingChange(false);
}

// --- Picking ---

bool BrowserBridgeController::startPick(const desktop::RunningApplication& browser) {
  const BridgeTarget target{BridgeTarget::Browser{browser.pid}};
  if (!server_->isConnected(target)) return false;
  const auto frontmost = deps_.workspace.frontmostApplication();
  if (!frontmost || frontmost->pid != browser.pid) deps_.workspace.activate(browser.pid);
  if (!server_->send(BridgeOutboundMessage{BridgeOutboundMessage::StartPick{}}, target)) return false;
  pickingBrowserPID_ = browser.pid;
  if (!isPicking_) {
    isPicking_ = true;
    if (onPickingChange) onPickingChange(true);
  }
  return true;
}

void BrowserBridgeController::cancelPick() {
  if (pickingBrowserPID_) {
    server_->send(BridgeOutboundMessage{BridgeOutboundMessage::CancelPick{}},
                  BridgeTarget{BridgeTarget::Browser{*pickingBrowserPID_}});
  }
  pickingBrowserPID_.reset();
  if (isPicking_) endPick();
}

// --- Connections ---

bool BrowserBridgeController::isChromeExtensionConnected() const {
  const auto clients = server_->connectedClients();
  return std::any_of(clients.begin(), clients.end(), [](const BridgeClient& c) { return isGoogleChrome(c.browserBundleID); });
}

std::vector<ChromeConnectedExtension> BrowserBridgeController::chromeConnectedExtensions() const {
  std::vector<ChromeConnectedExtension> extensions;
  for (const auto& client : server_->connectedClients()) {
    if (isGoogleChrome(client.browserBundleID)) extensions.push_back({client.extensionVersion, client.profileID});
  }
  return extensions;
}

void BrowserBridgeController::checkChromeConnection() {
  const bool connected = isChromeExtensionConnected();
  if (connected == lastChromeConnected_) return;
  lastChromeConnected_ = connected;
  if (onConnectionStateChanged) onConnectionStateChanged(connected);
}

void BrowserBridgeController::connectionChanged() {
  if (pickingBrowserPID_ && !server_->isConnected(BridgeTarget{BridgeTarget::Browser{*pickingBrowserPID_}})) {
    pickingBrowserPID_.reset();
    if (isPicking_) endPick();
  }
  checkChromeConnection();
  noticeDisconnectedProfiles();
  fire(onChromeBridgeActivity);
}

void BrowserBridgeController::noticeDisconnectedProfiles() {
  std::set<std::string> current;
  for (const auto& client : server_->connectedClients()) {
    if (auto key = profileKey(client)) current.insert(*key);
  }
  const bool someGone = std::any_of(connectedProfiles_.begin(), connectedProfiles_.end(),
                                    [&](const std::string& key) { return !current.contains(key); });
  connectedProfiles_ = std::move(current);
  if (someGone) fire(onExtensionDisconnected);
}

void BrowserBridgeController::chromeMayHaveTerminated(const std::optional<std::string>& bundleID) {
  if (!isChromiumFamily(bundleID)) return;
  if (isGoogleChrome(bundleID)) fire(onChromeBridgeActivity);
  std::weak_ptr<BrowserBridgeController> weak = weak_from_this();
  auto& env = deps_.env;
  runtime::TaskBody recheck = [weak, &env]() -> runtime::Async<void> {
    for (const auto delay : {1s, 2s}) {
      const auto slept = co_await runtime::sleep(env, delay);
      if (slept != runtime::SleepResult::elapsed) co_return;
      auto self = weak.lock();
      if (!self) co_return;
      self->checkChromeConnection();
      self->noticeDisconnectedProfiles();
      self->fire(self->onChromeBridgeActivity);
    }
  };
  std::erase_if(delayed_, [](const runtime::TaskHandle& task) { return task.isFinished(); });
  delayed_.emplace_back(runtime::spawn(env, env.mainActor(), "bridge.terminationRecheck", std::move(recheck)));
}

// --- Where to pick ---

Point BrowserBridgeController::mouseQuartzLocation() {
  const auto pointer = deps_.displays.mouseLocation();
  std::optional<double> height;
  for (const auto& screen : deps_.displays.screens()) {
    if (screen.frame.origin == Point{0, 0}) {
      height = screen.frame.height();
      break;
    }
  }
  if (!height) {
    if (const auto main = deps_.displays.mainScreen()) height = main->frame.height();
  }
  return Point{pointer.x, height.value_or(900) - pointer.y};
}

std::optional<desktop::RunningApplication> BrowserBridgeController::targetChromiumApp(bool fromMenuBar) {
  auto& workspace = deps_.workspace;
  if (auto frontmost = workspace.frontmostApplication(); frontmost && isChromiumFamily(frontmost->bundleID)) {
    return frontmost;
  }
  const auto windows = deps_.onScreenWindows();
  const auto pointer = mouseQuartzLocation();
  const auto under = std::find_if(windows.begin(), windows.end(), [&](const AppWindow& w) { return w.frame.contains(pointer); });
  if (under != windows.end() && isChromiumFamily(under->bundleID)) {
    if (auto app = workspace.runningApplication(under->pid)) return app;
  }
  if (!fromMenuBar) return std::nullopt;
  for (const auto& window : windows) {
    if (window.bundleID == "com.apple.dock") continue;
    if (!isChromiumFamily(window.bundleID)) return std::nullopt;
    return workspace.runningApplication(window.pid);
  }
  return std::nullopt;
}

void BrowserBridgeController::repairNativeMessagingManifests() {
  const auto repaired = deps_.installManifests(true);
  deps_.log.log("bridge manifests repaired=" + std::to_string(repaired.size()));
  if (deps_.activateChrome) deps_.activateChrome();
}

// --- Requests ---

// g++ 12 takes asio's recycling allocator of these coroutines' frames for a mismatched delete; each
// frame is allocated and freed by the same awaitable_frame_base operators.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

runtime::Async<WebTabDetachResult> BrowserBridgeController::detachTab(WebPinSpec pin) {
  using Kind = WebTabDetachResult::Kind;
  if (!pin.sourceTabID) co_return WebTabDetachResult::of(Kind::refused);
  const auto target = profileTarget(pin);
  if (!server_->isConnected(target)) co_return WebTabDetachResult::of(Kind::unavailable);
  const std::set<BridgeCapability> required = {BridgeCapability::confirmedDetach, BridgeCapability::verifiedDetach,
                                               BridgeCapability::detachSourceRecheck};
  const auto offered = server_->capabilities(target);
  if (!std::includes(offered.begin(), offered.end(), required.begin(), required.end())) {
    co_return WebTabDetachResult::of(Kind::unsupported);
  }

  const auto requestID = Uuid::random().text();
  const BridgeOutboundMessage message{BridgeOutboundMessage::DetachTab{*pin.sourceTabID, requestID, pin.sourceDocumentID,
                                                                       pin.mirrorID, pin.target.selector,
                                                                       pin.sourcePageURL}};
  auto self = shared_from_this();
  runtime::UniqueFunction<void(runtime::Continuation<WebTabDetachResult>)> registrar =
      [self, requestID, message, target, required](runtime::Continuation<WebTabDetachResult> waiter) {
        auto shared = std::make_shared<runtime::Continuation<WebTabDetachResult>>(std::move(waiter));
        self->detachRequests_.expect(requestID, detachTimeout, WebTabDetachResult::of(Kind::timedOut),
                                     [shared](WebTabDetachResult result) { shared->resume(std::move(result)); });
        if (!self->server_->send(message, target, required)) {
          self->detachRequests_.resolve(requestID, WebTabDetachResult::of(Kind::unavailable));
        }
      };
  const auto resumed = co_await runtime::suspend<WebTabDetachResult>(std::move(registrar));
  const auto result = resumed ? *resumed : WebTabDetachResult::of(Kind::unavailable);
  deps_.log.log("detachTab " + std::to_string(*pin.sourceTabID) + " → " + result.description());
  co_return result;
}

runtime::Async<bool> BrowserBridgeController::confirmDetachSource(WebPinSpec pin) {
  if (!pin.sourceTabID) co_return false;
  const auto requestID = Uuid::random().text();
  const BridgeOutboundMessage message{BridgeOutboundMessage::ConfirmDetachSource{
      *pin.sourceTabID, requestID, pin.sourceDocumentID, pin.mirrorID, pin.sourcePageURL}};
  const auto target = profileTarget(pin);
  auto self = shared_from_this();
  runtime::UniqueFunction<void(runtime::Continuation<bool>)> registrar =
      [self, requestID, message, target](runtime::Continuation<bool> waiter) {
        auto shared = std::make_shared<runtime::Continuation<bool>>(std::move(waiter));
        self->sourceChecks_.expect(requestID, detachTimeout, false, [shared](bool ok) { shared->resume(ok); });
        if (!self->server_->send(message, target, {BridgeCapability::detachSourceRecheck})) {
          self->sourceChecks_.resolve(requestID, false);
        }
      };
  const auto resumed = co_await runtime::suspend<bool>(std::move(registrar));
  co_return resumed && *resumed;
}

#pragma GCC diagnostic pop

void BrowserBridgeController::collectSession(const WebPinSpec& pin,
                                             std::function<void(std::optional<WebSessionSnapshot>)> completion) {
  const auto requestID = Uuid::random().text();
  const auto target = profileTarget(pin);
  const auto capabilities = server_->capabilities(target);
  const SessionCollectionRequest request(requestID, pin.url, pin.sourceTabID, capabilities);
  std::set<BridgeCapability> requiring;
  if (capabilities.contains(BridgeCapability::tabScopedSession)) requiring.insert(BridgeCapability::tabScopedSession);

  if (!server_->isConnected(target) || !server_->send(request.message(), target, requiring)) {
    completion(std::nullopt);
    return;
  }
  sessionRequests_[requestID] = [request, completion = std::move(completion)](std::optional<WebSessionSnapshot> session) {
    completion(request.accept(session));
  };
  std::weak_ptr<BrowserBridgeController> weak = weak_from_this();
  auto& env = deps_.env;
  runtime::TaskBody timeout = [weak, &env, requestID]() -> runtime::Async<void> {
    const auto slept = co_await runtime::sleep(env, sessionTimeout);
    if (slept != runtime::SleepResult::elapsed) co_return;
    auto self = weak.lock();
    if (!self) co_return;
    auto handler = self->sessionRequests_.extract(requestID);
    if (!handler.empty()) handler.mapped()(std::nullopt);
  };
  std::erase_if(delayed_, [](const runtime::TaskHandle& task) { return task.isFinished(); });
  delayed_.emplace_back(runtime::spawn(env, env.mainActor(), "bridge.sessionTimeout", std::move(timeout)));
}

void BrowserBridgeController::handleDetachResult(const BridgeInboundMessage::DetachResult& reply) {
  if (!reply.requestID) {
    deps_.log.log("detachTab " + std::to_string(reply.tabID) + " → " + (reply.ok ? "true" : "false") +
                  "（旧扩展，没有请求号）");
    return;
  }
  detachRequests_.resolve(*reply.requestID, detachResultOf(reply));
}

void BrowserBridgeController::handleSessionSnapshot(const BridgeInboundMessage::SessionSnapshot& snapshot) {
  const auto cookies = snapshot.session ? static_cast<long>(snapshot.session->cookies.size()) : -1L;
  deps_.log.log("sessionSnapshot " + snapshot.requestID.substr(0, 8) + " cookies=" + std::to_string(cookies));
  auto handler = sessionRequests_.extract(snapshot.requestID);
  if (!handler.empty()) handler.mapped()(snapshot.session);
}

}  // namespace zelvora
