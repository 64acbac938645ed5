// What an extension declares it supports in its hello, and the reasons it gives for refusing a
// detach. Values; any thread.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace zelvora {

enum class BridgeCapability {
  confirmedDetach,
  verifiedDetach,
  detachSourceRecheck,
  tabScopedSession,
};

inline constexpr std::array allBridgeCapabilities{
    BridgeCapability::confirmedDetach,
    BridgeCapability::verifiedDetach,
    BridgeCapability::detachSourceRecheck,
    BridgeCapability::tabScopedSession,
};

constexpr std::string_view rawValue(BridgeCapability capability) {
  switch (capability) {
    case BridgeCapability::confirmedDetach: return "detachTab.confirm";
    case BridgeCapability::verifiedDetach: return "detachTab.verifySource";
    case BridgeCapability::detachSourceRecheck: return "detachTab.recheckSource";
    case BridgeCapability::tabScopedSession: return "collectSession.sourceTab";
  }
  return {};
}

// Nothing for a string that names no capability (compared exactly, case included).
constexpr std::optional<BridgeCapability> bridgeCapability(std::string_view raw) {
  for (auto capability : allBridgeCapabilities) {
    if (rawValue(capability) == raw) return capability;
  }
  return std::nullopt;
}

enum class DetachRefusal { sourceChanged, sourceUnverified };

constexpr std::string_view rawValue(DetachRefusal refusal) {
  return refusal == DetachRefusal::sourceChanged ? "sourceChanged" : "sourceUnverified";
}

constexpr std::optional<DetachRefusal> detachRefusal(std::string_view raw) {
  if (raw == "sourceChanged") return DetachRefusal::sourceChanged;
  if (raw == "sourceUnverified") return DetachRefusal::sourceUnverified;
  return std::nullopt;
}

}  // namespace zelvora
