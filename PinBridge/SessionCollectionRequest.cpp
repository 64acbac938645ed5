#include "PinBridge/SessionCollectionRequest.hpp"

namespace zelvora {

SessionCollectionRequest::SessionCollectionRequest(std::string requestID, std::string url,
                                                   std::optional<std::int64_t> sourceTabID,
                                                   const std::set<BridgeCapability>& peerCapabilities)
    : message_{BridgeOutboundMessage::CollectSession{std::move(requestID), std::move(url), std::nullopt}},
      peerScopesToTab_(peerCapabilities.contains(BridgeCapability::tabScopedSession)) {
  if (peerScopesToTab_) std::get<BridgeOutboundMessage::CollectSession>(message_.value).sourceTabID = sourceTabID;
}

std::optional<WebSessionSnapshot> SessionCollectionRequest::accept(const std::optional<WebSessionSnapshot>& snapshot) const {
  if (!snapshot || peerScopesToTab_) return snapshot;
  WebSessionSnapshot cookiesOnly = *snapshot;
  cookiesOnly.localStorage.clear();
  cookiesOnly.sessionStorage.clear();
  return cookiesOnly;
}

}  // namespace zelvora
