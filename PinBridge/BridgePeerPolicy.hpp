// The rule that accepts or refuses the process at the other end of a bridge connection. A value;
// any thread (the server asks it on its executor, once per accepted connection).
#pragma once

#include <optional>
#include <set>
#include <string>
#include <unistd.h>
#include <variant>

#include "PinBridge/PeerProcess.hpp"

namespace zelvora {

class BridgePeerPolicy {
 public:
  // Only the expected host executable, started by a browser identified by its install place.
  struct VerifiedNativeHost {
    // Tessarine's path. Without one every peer is refused: any program of the user could
    // otherwise speak for the extension as long as a browser started it.
    std::optional<std::string> executable;
    std::set<std::string> browserBundleIDs;
    bool requireParentIdentity = true;
    friend bool operator==(const VerifiedNativeHost&, const VerifiedNativeHost&) = default;
  };
  // Any process of the same user (a diagnostic switch).
  struct SameUser {
    friend bool operator==(const SameUser&, const SameUser&) = default;
  };

  static BridgePeerPolicy nativeHost(std::optional<std::string> executable, std::set<std::string> browserBundleIDs,
                                     bool requireParentIdentity);
  static BridgePeerPolicy sameUser();

  bool allows(const std::optional<PeerProcess>& peer, uid_t ownUID = ::getuid()) const;

  // The line the server logs at every start while this policy weakens or disables the peer
  // check: the same-user switch is on, or Tessarine's executable was not found. Nothing otherwise.
  std::optional<std::string> startWarning() const;

  const std::variant<VerifiedNativeHost, SameUser>& kind() const { return kind_; }
  friend bool operator==(const BridgePeerPolicy&, const BridgePeerPolicy&) = default;

 private:
  explicit BridgePeerPolicy(std::variant<VerifiedNativeHost, SameUser> kind) : kind_(std::move(kind)) {}
  std::variant<VerifiedNativeHost, SameUser> kind_;
};

}  // namespace zelvora
