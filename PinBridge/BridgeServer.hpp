// BridgeServer: what the application's bridge controller needs of the socket server that speaks to
// the browser extension: the callbacks, start and stop, sending to the hosts of a browser or a
// profile, and the connected hosts with their capabilities. An interface, so that the controller
// can be exercised with hosts a test makes up. Thread rules as UnixSocketBridgeServer's.
#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string_view>
#include <system_error>
#include <vector>

#include "PinBridge/BridgeClient.hpp"
#include "PinBridge/BridgeCodingError.hpp"
#include "PinBridge/BridgeInboundMessage.hpp"
#include "PinBridge/BridgeOutboundMessage.hpp"
#include "PinBridge/PeerProcess.hpp"
#include "Platform/Base/Result.hpp"

namespace zelvora {

class BridgeServer {
 public:
  // Set by the owner before start(). Each posted callback is read when it runs on the main actor.
  struct Handlers {
    std::function<void(const BridgeInboundMessage&, const BridgeClient&)> onMessage;
    std::function<void(bool)> onConnectionChange;
    std::function<void(const BridgeClient&)> onClientDisconnected;
    // Runs on the server's executor while accepting; taken when start() is called.
    std::function<void(const std::optional<PeerProcess>&)> onRejectedPeer;
    std::function<void(const BridgeClient&, const BridgeCodingError&)> onDecodeError;
    // Called by start() on the owner's actor with the policy's start warning; when unset, the
    // line goes to standard error, so a weakened peer check is never silent.
    std::function<void(std::string_view)> onWarning;
  };

  virtual ~BridgeServer() = default;

  virtual Handlers& handlers() = 0;
  virtual Result<void, std::error_code> start() = 0;
  virtual void stop() = 0;
  // True when the message was queued for at least one matching client that has every required
  // capability.
  virtual bool send(const BridgeOutboundMessage& message, const BridgeTarget& target,
                    const std::set<BridgeCapability>& requiring = {}) = 0;
  virtual std::vector<BridgeClient> connectedClients() const = 0;
  virtual bool isConnected(const BridgeTarget& target) const = 0;
  // The capabilities every client of the target offers.
  virtual std::set<BridgeCapability> capabilities(const BridgeTarget& target) const = 0;
};

}  // namespace zelvora
