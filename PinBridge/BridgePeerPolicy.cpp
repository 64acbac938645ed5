#include "PinBridge/BridgePeerPolicy.hpp"

#include <filesystem>

namespace zelvora {
namespace {

// The path with its symbolic links resolved and its "." and ".." removed, so that Tessarine
// started through a link compares equal to its installed file.
std::string resolved(const std::string& path) {
  std::error_code error;
  auto canonical = std::filesystem::weakly_canonical(std::filesystem::path(path), error);
  if (error) return std::filesystem::path(path).lexically_normal().string();
  return canonical.string();
}

bool allowsVerified(const BridgePeerPolicy::VerifiedNativeHost& policy, const PeerProcess& peer) {
  if (!policy.executable || !peer.executablePath) return false;
  if (resolved(*peer.executablePath) != resolved(*policy.executable)) return false;

  const auto& identity = peer.parentIdentity;
  if (!identity) return false;
  // The relaxed form takes the install table's word without its ownership check.
  if (!identity->isValid && policy.requireParentIdentity) return false;
  return policy.browserBundleIDs.contains(identity->browserID);
}

}  // namespace

BridgePeerPolicy BridgePeerPolicy::nativeHost(std::optional<std::string> executable,
                                              std::set<std::string> browserBundleIDs, bool requireParentIdentity) {
  return BridgePeerPolicy(VerifiedNativeHost{std::move(executable), std::move(browserBundleIDs), requireParentIdentity});
}

BridgePeerPolicy BridgePeerPolicy::sameUser() { return BridgePeerPolicy(SameUser{}); }

std::optional<std::string> BridgePeerPolicy::startWarning() const {
  if (std::holds_alternative<SameUser>(kind_)) {
    return "bridge: warning: PIN_BRIDGE_ALLOW_ANY_PEER=1 is on; any process of this user may connect to the bridge";
  }
  if (!std::get<VerifiedNativeHost>(kind_).executable) {
    return "bridge: warning: Tessarine's executable was not found beside Zelvora; every browser connection will be refused";
  }
  return std::nullopt;
}

bool BridgePeerPolicy::allows(const std::optional<PeerProcess>& peer, uid_t ownUID) const {
  if (!peer || peer->uid != ownUID) return false;
  if (std::holds_alternative<SameUser>(kind_)) return true;
  return allowsVerified(std::get<VerifiedNativeHost>(kind_), *peer);
}

}  // namespace zelvora
