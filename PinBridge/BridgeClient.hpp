// How the application names bridge connections: `BridgeClient`, the record of one accepted
// connection, and `BridgeTarget`, which selects connections to send to or ask about. Values; any
// thread.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <sys/types.h>
#include <variant>

#include "PinBridge/BridgeCapability.hpp"

namespace zelvora {

struct BridgeClient {
  std::int32_t id = -1;  // the connection's descriptor, unique among the current connections
  std::optional<pid_t> browserPID;
  std::optional<std::string> browserBundleID;  // only when the browser was identified
  std::optional<std::string> extensionVersion;
  std::optional<std::string> profileID;
  std::set<BridgeCapability> capabilities;

  friend bool operator==(const BridgeClient&, const BridgeClient&) = default;
};

struct BridgeTarget {
  struct Browser {
    pid_t pid = 0;
    friend bool operator==(const Browser&, const Browser&) = default;
  };
  struct Profile {
    std::optional<std::string> browserBundleID;
    std::string profileID;
    friend bool operator==(const Profile&, const Profile&) = default;
  };
  struct All {
    friend bool operator==(const All&, const All&) = default;
  };

  std::variant<Browser, Profile, All> value;

  static BridgeTarget browser(pid_t pid) { return {Browser{pid}}; }
  static BridgeTarget profile(std::optional<std::string> browserBundleID, std::string profileID) {
    return {Profile{std::move(browserBundleID), std::move(profileID)}};
  }
  static BridgeTarget all() { return {All{}}; }

  // A profile names a browser's profile, so a client whose browser is not identified never
  // matches one: otherwise any same-user program could receive another browser's session
  // requests by claiming its profile name.
  bool matches(const BridgeClient& client) const;

  friend bool operator==(const BridgeTarget&, const BridgeTarget&) = default;
};

inline bool BridgeTarget::matches(const BridgeClient& client) const {
  if (const auto* browser = std::get_if<Browser>(&value)) return client.browserPID == browser->pid;
  if (const auto* profile = std::get_if<Profile>(&value)) {
    if (client.profileID != profile->profileID || !client.browserBundleID) return false;
    return !profile->browserBundleID || *profile->browserBundleID == *client.browserBundleID;
  }
  return true;
}

}  // namespace zelvora
