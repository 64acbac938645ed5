#include "PinBridge/UnixSocketBridgeServer.hpp"

#include <cerrno>
#include <map>
#include <mutex>
#include <sys/socket.h>
#include <unistd.h>

#include "PinBridge/BridgeClientOutbox.hpp"
#include "PinBridge/BridgeConstants.hpp"
#include "PinBridge/BridgeListeningSocket.hpp"
#include "PinBridge/NativeMessagingFraming.hpp"
#include "Platform/Foundation/DescriptorWatcher.hpp"
#include "Platform/Base/SystemCalls.hpp"
#include "Platform/Foundation/SystemLogger.hpp"
#include "Platform/Runtime/Sleep.hpp"
#include "Platform/Runtime/Task.hpp"
#include "Platform/Base/StandardError.hpp"

namespace zelvora {

using foundation::DescriptorWatcher;
using foundation::Readiness;
using runtime::Async;

namespace {

constexpr std::size_t readChunk = 65'536;

const Bytes& pingFrame() {
  static const Bytes frame = [] {
    auto payload = BridgeOutboundMessage{BridgeOutboundMessage::Ping{}}.encode();
    const std::string fallback = R"({"type":"ping"})";
    return NativeMessagingFraming::encode(payload ? *payload : Bytes(fallback.begin(), fallback.end()));
  }();
  return frame;
}

bool hasAll(const BridgeClient& client, const std::set<BridgeCapability>& required) {
  for (auto capability : required) {
    if (!client.capabilities.contains(capability)) return false;
  }
  return true;
}

}  // namespace

// One accepted connection; lives on the server's executor.
struct ClientState {
  std::unique_ptr<DescriptorWatcher> watcher;
  BridgeClient info;
  Bytes buffer;
  BridgeClientOutbox outbox{UnixSocketBridgeServer::maxQueuedBytes};
  bool writerRunning = false;
  bool dropped = false;
  runtime::ScopedTask readTask;
  runtime::ScopedTask writeTask;
};

struct UnixSocketBridgeServer::Core : std::enable_shared_from_this<Core> {
  Core(runtime::Env& environment, std::string path, BridgePeerPolicy peerPolicy,
       std::optional<runtime::Duration> interval, std::weak_ptr<Handlers> weakHandlers)
      : env(environment),
        queue(environment.makeSerial("zelvora.bridge.server")),
        socketPath(std::move(path)),
        policy(std::move(peerPolicy)),
        keepaliveInterval(interval),
        handlers(std::move(weakHandlers)) {}

  runtime::Env& env;
  runtime::Executor queue;
  const std::string socketPath;
  const BridgePeerPolicy policy;
  const std::optional<runtime::Duration> keepaliveInterval;
  const std::weak_ptr<Handlers> handlers;
  std::function<void(const std::optional<PeerProcess>&)> onRejectedPeer;

  // Touched only on `queue`.
  std::unique_ptr<DescriptorWatcher> listener;
  int lockFD = -1;
  std::map<int, std::shared_ptr<ClientState>> clients;
  std::vector<std::uint8_t> readBuffer = std::vector<std::uint8_t>(readChunk);
  runtime::ScopedTask acceptTask;
  runtime::ScopedTask keepaliveTask;

  mutable std::mutex snapshotLock;
  std::map<int, BridgeClient> snapshot;

  // --- main-actor delivery ---

  template <class Call>
  void postToMain(const char* label, Call call) {
    auto weak = handlers;
    auto body = [weak, call = std::move(call)]() -> Async<void> {
      if (auto alive = weak.lock()) call(*alive);
      co_return;
    };
    runtime::spawn(env, env.mainActor(), label, std::move(body));
  }

  void publishSnapshot() {
    std::map<int, BridgeClient> copy;
    for (const auto& [fd, state] : clients) copy.emplace(fd, state->info);
    std::lock_guard lock(snapshotLock);
    snapshot = std::move(copy);
  }

  template <class Visit>
  void forEachMatch(const BridgeTarget& target, const std::set<BridgeCapability>& required, Visit visit) const {
    std::lock_guard lock(snapshotLock);
    for (const auto& [fd, client] : snapshot) {
      if (target.matches(client) && hasAll(client, required)) visit(client);
    }
  }

  // --- accepting ---

  Async<void> acceptLoop() {
    auto self = shared_from_this();
    for (;;) {
      if (!listener || co_await listener->readable() != Readiness::ready) co_return;
      if (!listener) co_return;
      for (;;) {
        const int fd = retryingInterrupts(
            [&] { return ::accept4(listener->descriptor(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC); });
        if (fd < 0) break;
        admit(fd);
      }
    }
  }

  void admit(int fd) {
    auto peer = PeerProcess::inspect(fd);
    if (!policy.allows(peer)) {
      ::close(fd);
      if (onRejectedPeer) onRejectedPeer(peer);
      writeLineToStandardError(
          "[pin-bridge] rejected peer pid=" + std::to_string(peer ? peer->pid : -1) +
          " exe=" + (peer && peer->executablePath ? *peer->executablePath : "-") +
          " parent=" + (peer && peer->parentExecutablePath ? *peer->parentExecutablePath : "-"));
      return;
    }
    const bool wasEmpty = clients.empty();
    auto state = std::make_shared<ClientState>();
    state->watcher = std::make_unique<DescriptorWatcher>(env, queue, fd);
    state->info.id = fd;
    if (peer) {
      state->info.browserPID = peer->parentPID;
      state->info.browserBundleID = peer->parentBundleID();
    }
    clients[fd] = state;
    publishSnapshot();
    auto self = shared_from_this();
    auto reader = [self, state]() -> Async<void> { co_await self->readLoop(state); };
    state->readTask = runtime::spawn(env, queue, "bridge.read", std::move(reader));
    startKeepaliveIfNeeded();
    if (wasEmpty) postToMain("bridge.connectionChange", [](Handlers& h) { if (h.onConnectionChange) h.onConnectionChange(true); });
  }

  // --- reading ---

  Async<void> readLoop(std::shared_ptr<ClientState> state) {
    for (;;) {
      auto readiness = co_await state->watcher->readable();
      if (state->dropped || readiness == Readiness::cancelled) co_return;
      if (readiness != Readiness::ready) {
        drop(state);
        co_return;
      }
      if (!drainSocket(state)) co_return;
    }
  }

  // Reads everything the socket holds; false once the client has been dropped.
  bool drainSocket(const std::shared_ptr<ClientState>& state) {
    for (;;) {
      const ssize_t count = readRetrying(state->watcher->descriptor(), readBuffer.data(), readBuffer.size());
      if (count > 0) {
        state->buffer.insert(state->buffer.end(), readBuffer.begin(), readBuffer.begin() + count);
        auto frames = NativeMessagingFraming::decodeFrames(state->buffer, BridgeConstants::maxInboundBytes);
        if (!frames) {
          drop(state);
          return false;
        }
        for (const auto& frame : *frames) handleFrame(state, frame);
        continue;
      }
      if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
      drop(state);
      return false;
    }
  }

  void handleFrame(const std::shared_ptr<ClientState>& state, const Bytes& frame) {
    auto message = BridgeInboundMessage::decode(frame);
    if (!message) {
      // Frames carry cookies and page content: the line names the error, never the bytes.
      writeLineToStandardError("[pin-bridge] decode error: " + message.error().description +
                                           " length=" + std::to_string(frame.size()) +
                                           " type=" + message.error().messageType.value_or("-"));
      postToMain("bridge.decodeError", [info = state->info, error = message.error()](Handlers& h) {
        if (h.onDecodeError) h.onDecodeError(info, error);
      });
      return;
    }
    if (const auto* hello = std::get_if<BridgeInboundMessage::Hello>(&message->value)) {
      state->info.extensionVersion = hello->extensionVersion;
      if (hello->profileID) state->info.profileID = hello->profileID;
      state->info.capabilities = hello->capabilities;
      publishSnapshot();
    }
    postToMain("bridge.message", [info = state->info, inbound = std::move(*message)](Handlers& h) {
      if (h.onMessage) h.onMessage(inbound, info);
    });
  }

  // --- dropping ---

  void drop(const std::shared_ptr<ClientState>& state) {
    if (state->dropped) return;
    state->dropped = true;
    clients.erase(state->info.id);
    state->readTask.cancel();
    state->writeTask.cancel();
    state->watcher->close();
    state->outbox.clear();
    publishSnapshot();
    postToMain("bridge.clientDisconnected", [info = state->info](Handlers& h) {
      if (h.onClientDisconnected) h.onClientDisconnected(info);
    });
    if (clients.empty()) {
      keepaliveTask.cancel();
      keepaliveTask = runtime::ScopedTask();
      postToMain("bridge.connectionChange", [](Handlers& h) { if (h.onConnectionChange) h.onConnectionChange(false); });
    }
  }

  // A write can find the peer gone while what it sent before leaving still waits unread (the
  // reader's turn on the executor comes later): that input is delivered first, so its messages
  // are not lost and come before its disconnection.
  void dropAfterReading(const std::shared_ptr<ClientState>& state) {
    if (state->dropped) return;
    if (drainSocket(state)) drop(state);
  }

  // --- writing ---

  // Sends what the socket takes now; the rest waits in the client's queue for writability, so a
  // slow client never holds up the others.
  void enqueue(const std::shared_ptr<ClientState>& state, const Bytes& frame) {
    if (state->dropped || frame.empty()) return;
    const bool wasIdle = state->outbox.empty();
    if (!state->outbox.push(frame)) {
      dropAfterReading(state);
      return;
    }
    if (wasIdle && sendSome(state) != SendOutcome::wouldBlock) return;
    if (!state->writerRunning) {
      state->writerRunning = true;
      auto self = shared_from_this();
      auto writer = [self, state]() -> Async<void> { co_await self->writeLoop(state); };
      state->writeTask = runtime::spawn(env, queue, "bridge.write", std::move(writer));
    }
  }

  enum class SendOutcome { headSent, wouldBlock, dropped };

  // Sends of the outbox's first frame what the socket takes without blocking.
  SendOutcome sendSome(const std::shared_ptr<ClientState>& state) {
    for (;;) {
      const auto unsent = state->outbox.unsentHead();
      const ssize_t count = retryingInterrupts([&] {
        return ::send(state->watcher->descriptor(), unsent.data(), unsent.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
      });
      if (count > 0) {
        if (state->outbox.markSent(static_cast<std::size_t>(count))) return SendOutcome::headSent;
        continue;
      }
      if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return SendOutcome::wouldBlock;
      dropAfterReading(state);
      return SendOutcome::dropped;
    }
  }

  // Each queued frame must be taken whole within the write time-out, counted from when it reaches
  // the head of the queue; a client that stalls longer is dropped.
  Async<void> writeLoop(std::shared_ptr<ClientState> state) {
    while (!state->dropped && !state->outbox.empty()) {
      const auto deadline = env.now() + writeTimeout;
      for (;;) {
        auto readiness = co_await state->watcher->writable(deadline);
        if (state->dropped || readiness == Readiness::cancelled) co_return;
        if (readiness != Readiness::ready) {
          dropAfterReading(state);
          co_return;
        }
        const SendOutcome outcome = sendSome(state);
        if (outcome == SendOutcome::dropped) co_return;
        if (outcome == SendOutcome::headSent) break;
      }
    }
    state->writerRunning = false;
  }

  void writeToMatching(const Bytes& frame, const BridgeTarget& target, const std::set<BridgeCapability>& required) {
    auto current = clients;
    for (const auto& [fd, state] : current) {
      if (target.matches(state->info) && hasAll(state->info, required)) enqueue(state, frame);
    }
  }

  // --- keepalive ---

  void startKeepaliveIfNeeded() {
    if (keepaliveTask.handle().isValid() || !keepaliveInterval || clients.empty()) return;
    auto self = shared_from_this();
    auto pinger = [self]() -> Async<void> {
      while (co_await runtime::sleepUntil(self->env, self->env.now() + *self->keepaliveInterval) == runtime::SleepResult::elapsed) {
        self->writeToMatching(pingFrame(), BridgeTarget::all(), {});
      }
    };
    keepaliveTask = runtime::spawn(env, queue, "bridge.keepalive", std::move(pinger));
  }

  // --- stopping ---

  void closeAll(bool reportChange) {
    keepaliveTask = runtime::ScopedTask();
    acceptTask = runtime::ScopedTask();
    const bool hadClients = !clients.empty();
    for (auto& [fd, state] : clients) {
      state->dropped = true;
      state->readTask.cancel();
      state->writeTask.cancel();
      state->watcher->close();
    }
    clients.clear();
    publishSnapshot();
    if (listener) listener->close();
    listener.reset();
    if (lockFD >= 0) ::close(lockFD);
    lockFD = -1;
    if (hadClients && reportChange) {
      postToMain("bridge.connectionChange", [](Handlers& h) { if (h.onConnectionChange) h.onConnectionChange(false); });
    }
  }
};

UnixSocketBridgeServer::UnixSocketBridgeServer(runtime::Env& env, std::string socketPath, BridgePeerPolicy peerPolicy,
                                               std::optional<runtime::Duration> keepaliveInterval,
                                               std::string dataFolder)
    : env_(env),
      socketPath_(std::move(socketPath)),
      peerPolicy_(std::move(peerPolicy)),
      keepaliveInterval_(keepaliveInterval && *keepaliveInterval > runtime::Duration::zero() ? keepaliveInterval
                                                                                          : std::nullopt),
      dataFolder_(std::move(dataFolder)),
      handlers_(std::make_shared<Handlers>()) {}

UnixSocketBridgeServer::~UnixSocketBridgeServer() {
  handlers_.reset();  // nothing is reported once the server is gone
  stop();
}

std::shared_ptr<UnixSocketBridgeServer::Core> UnixSocketBridgeServer::currentCore() const {
  std::lock_guard guard(coreLock_);
  return core_;
}

Result<void, std::error_code> UnixSocketBridgeServer::start() {
  if (currentCore()) return {};
  const auto slash = socketPath_.find_last_of('/');
  const std::string folder = slash == 0 ? "/" : socketPath_.substr(0, slash);
  if (auto secured = detail::secureSocketFolder(folder); !secured) return make_unexpected(secured.error());
  auto lock = detail::lockSingleInstance(dataFolder_);
  if (!lock) return make_unexpected(lock.error());
  auto listening = detail::openListeningSocket(socketPath_);
  if (!listening) {
    ::close(*lock);
    return make_unexpected(listening.error());
  }
  reportStartWarning();
  auto core = std::make_shared<Core>(env_, socketPath_, peerPolicy_, keepaliveInterval_, handlers_);
  core->onRejectedPeer = handlers_->onRejectedPeer;
  core->lockFD = *lock;
  core->listener = std::make_unique<DescriptorWatcher>(env_, core->queue, *listening);
  auto acceptor = [core]() -> Async<void> { co_await core->acceptLoop(); };
  core->acceptTask = runtime::spawn(env_, core->queue, "bridge.accept", std::move(acceptor));
  std::lock_guard guard(coreLock_);
  core_ = std::move(core);
  return {};
}

void UnixSocketBridgeServer::reportStartWarning() const {
  const auto warning = peerPolicy_.startWarning();
  if (!warning) return;
  if (handlers_->onWarning) {
    handlers_->onWarning(*warning);
  } else {
    writeLineToStandardError(*warning);
  }
}

void UnixSocketBridgeServer::stop() {
  std::shared_ptr<Core> core;
  {
    std::lock_guard guard(coreLock_);
    core = std::move(core_);
  }
  if (!core) return;
  // The socket file goes while the lock is still held, so it can never be another instance's.
  ::unlink(socketPath_.c_str());
  {
    std::lock_guard lock(core->snapshotLock);
    core->snapshot.clear();
  }
  auto closing = [core] { core->closeAll(true); };
  env_.runSynchronously(core->queue, std::move(closing));
}

bool UnixSocketBridgeServer::send(const BridgeOutboundMessage& message, const BridgeTarget& target,
                                  const std::set<BridgeCapability>& requiring) {
  auto core = currentCore();
  if (!core) return false;
  auto payload = message.encode();
  if (!payload || payload->size() > BridgeConstants::maxOutboundBytes) return false;
  bool any = false;
  core->forEachMatch(target, requiring, [&any](const BridgeClient&) { any = true; });
  if (!any) return false;
  auto frame = NativeMessagingFraming::encode(*payload);
  auto write = [core, frame = std::move(frame), target, requiring]() -> Async<void> {
    core->writeToMatching(frame, target, requiring);
    co_return;
  };
  runtime::spawn(env_, core->queue, "bridge.send", std::move(write));
  return true;
}

std::vector<BridgeClient> UnixSocketBridgeServer::connectedClients() const {
  std::vector<BridgeClient> result;
  auto core = currentCore();
  if (!core) return result;
  core->forEachMatch(BridgeTarget::all(), {}, [&result](const BridgeClient& client) { result.push_back(client); });
  return result;
}

bool UnixSocketBridgeServer::isExtensionConnected() const { return !connectedClients().empty(); }

bool UnixSocketBridgeServer::isConnected(const BridgeTarget& target) const {
  bool any = false;
  if (auto core = currentCore()) core->forEachMatch(target, {}, [&any](const BridgeClient&) { any = true; });
  return any;
}

std::set<BridgeCapability> UnixSocketBridgeServer::capabilities(const BridgeTarget& target) const {
  std::optional<std::set<BridgeCapability>> shared;
  if (auto core = currentCore()) {
    core->forEachMatch(target, {}, [&shared](const BridgeClient& client) {
      if (!shared) {
        shared = client.capabilities;
        return;
      }
      std::set<BridgeCapability> both;
      for (auto capability : *shared) {
        if (client.capabilities.contains(capability)) both.insert(capability);
      }
      shared = std::move(both);
    });
  }
  return shared.value_or(std::set<BridgeCapability>{});
}

bool UnixSocketBridgeServer::supports(BridgeCapability capability, const BridgeTarget& target) const {
  bool any = false;
  if (auto core = currentCore()) core->forEachMatch(target, {capability}, [&any](const BridgeClient&) { any = true; });
  return any;
}

}  // namespace zelvora
