// Zelvora's end of the link to the browser extension: listens on the per-user Unix socket, refuses
// peers the policy does not allow, cuts and decodes frames, writes messages to the connections a
// target selects and pings them to keep them alive. All socket work runs on the server's own
// serial executor "zelvora.bridge.server"; the callbacks (except onRejectedPeer, which runs there)
// are delivered on the main actor in the order their events happened. The queries and send() may
// be called from any thread; start(), stop() and the handlers belong to the owner's actor.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "PinBridge/BridgeClient.hpp"
#include "PinBridge/BridgeCodingError.hpp"
#include "PinBridge/BridgeInboundMessage.hpp"
#include "PinBridge/BridgeOutboundMessage.hpp"
#include "PinBridge/BridgePeerPolicy.hpp"
#include "PinBridge/BridgeServer.hpp"
#include "Platform/Base/Result.hpp"
#include "Platform/Runtime/Clocks.hpp"
#include "Platform/Runtime/Env.hpp"

namespace zelvora {

class UnixSocketBridgeServer final : public BridgeServer {
 public:
  static constexpr runtime::Duration writeTimeout = std::chrono::milliseconds(500);
  static constexpr runtime::Duration defaultKeepaliveInterval = std::chrono::seconds(20);
  // The most one client may have waiting to be written. A client that takes each frame in time
  // but reads slower than it is sent would otherwise hold ever more memory; past this it is
  // dropped as a client that misses the write time-out is. Eight of the largest messages.
  static constexpr std::size_t maxQueuedBytes = 8 * 1024 * 1024;

  using Handlers = BridgeServer::Handlers;

  // `keepaliveInterval` absent or not positive: no keepalive. `dataFolder` holds the lock file
  // that keeps a second instance from taking over the socket.
  UnixSocketBridgeServer(runtime::Env& env, std::string socketPath, BridgePeerPolicy peerPolicy,
                         std::optional<runtime::Duration> keepaliveInterval, std::string dataFolder);
  ~UnixSocketBridgeServer();
  UnixSocketBridgeServer(const UnixSocketBridgeServer&) = delete;
  UnixSocketBridgeServer& operator=(const UnixSocketBridgeServer&) = delete;

  Handlers& handlers() override { return *handlers_; }
  const std::string& socketPath() const { return socketPath_; }
  const BridgePeerPolicy& peerPolicy() const { return peerPolicy_; }
  std::optional<runtime::Duration> keepaliveInterval() const { return keepaliveInterval_; }

  // Opens the socket and begins accepting. Does nothing while listening. Fails with the system's
  // error: EPERM for a socket folder that is not this user's own directory, ENAMETOOLONG for a
  // path the socket address cannot hold, EADDRINUSE while another instance holds the lock.
  Result<void, std::error_code> start() override;
  // Removes the socket file and closes the listening socket, every connection and the
  // single-instance lock on the server's executor, returning once they are closed, so start()
  // may follow at once. Reports onConnectionChange(false) when there were connections. Blocks
  // the caller while the server's executor finishes what it is doing; never call it from there
  // (onRejectedPeer runs there).
  void stop() override;

  // True when the message was queued for at least one matching client that has every required
  // capability; false when it cannot be encoded, is over the outbound limit or nobody matches.
  bool send(const BridgeOutboundMessage& message, const BridgeTarget& target,
            const std::set<BridgeCapability>& requiring = {}) override;

  std::vector<BridgeClient> connectedClients() const override;
  bool isExtensionConnected() const;
  bool isConnected(const BridgeTarget& target) const override;
  std::set<BridgeCapability> capabilities(const BridgeTarget& target) const override;
  bool supports(BridgeCapability capability, const BridgeTarget& target) const;

  struct Core;

 private:
  runtime::Env& env_;
  std::string socketPath_;
  BridgePeerPolicy peerPolicy_;
  std::optional<runtime::Duration> keepaliveInterval_;
  std::string dataFolder_;
  std::shared_ptr<Handlers> handlers_;
  mutable std::mutex coreLock_;  // guards core_, which send() and the queries read from any thread
  std::shared_ptr<Core> core_;

  std::shared_ptr<Core> currentCore() const;
  void reportStartWarning() const;
};

}  // namespace zelvora
