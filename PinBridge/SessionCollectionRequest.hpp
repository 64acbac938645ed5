// A session request fitted to the extension that receives it: only an extension that collects the
// session of one tab gets the tab and has its storage kept. A value; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include "PinBridge/BridgeCapability.hpp"
#include "PinBridge/BridgeOutboundMessage.hpp"
#include "PinCore/WebSessionSnapshot.hpp"

namespace zelvora {

class SessionCollectionRequest {
 public:
  SessionCollectionRequest(std::string requestID, std::string url, std::optional<std::int64_t> sourceTabID,
                           const std::set<BridgeCapability>& peerCapabilities);

  const BridgeOutboundMessage& message() const { return message_; }
  bool peerScopesToTab() const { return peerScopesToTab_; }

  // A session from an extension that does not scope to a tab keeps its cookies only: its storage
  // may belong to any tab of the profile.
  std::optional<WebSessionSnapshot> accept(const std::optional<WebSessionSnapshot>& snapshot) const;

 private:
  BridgeOutboundMessage message_;
  bool peerScopesToTab_;
};

}  // namespace zelvora
