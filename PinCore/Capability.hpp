// What the system may do on this machine: the capabilities it tracks, the state of each (usable,
// degraded, or unavailable and why), and the table of all of them that the capability probe
// fills and the shell completes. Plain values, never stored; any thread.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string_view>

namespace zelvora {

enum class Capability {
  shareFreeCapture,      // capturing other applications' windows under Screen Recording; governs live refresh
  elementTree,           // reading other applications' Accessibility trees
  hideSource,            // hiding a pin's source window on the off-screen stage
  takeOverSystemHiding,  // taking over the system's hide command for applications with pins
  globalHotkey,          // registering global hotkeys
};

inline constexpr std::array<Capability, 5> kAllCapabilities{
    Capability::shareFreeCapture, Capability::elementTree, Capability::hideSource, Capability::takeOverSystemHiding,
    Capability::globalHotkey};

std::string_view rawValue(Capability capability);
// Exactly one of the five raw texts (case-sensitive); nothing for any other text.
std::optional<Capability> capabilityFromRawValue(std::string_view raw);

enum class Permission { screenRecording, accessibility };

enum class DegradedReason {
  occlusionSensitive,  // works, but suffers when the source window is covered
  snapshotOnly,        // only still snapshots, no live stream
};

// Why a capability or an operation cannot be used.
class UnavailableReason {
 public:
  enum class Kind {
    permissionMissing,       // the permission() has not been granted
    notIncludedInThisBuild,  // this build leaves the facility out
    notImplemented,
    systemUnsupported,  // this machine or system cannot provide it (no virtual-display stage, say)
    notProbed,          // not determined yet
  };

  static constexpr UnavailableReason permissionMissing(Permission permission) {
    return UnavailableReason(Kind::permissionMissing, permission);
  }
  static constexpr UnavailableReason notIncludedInThisBuild() { return UnavailableReason(Kind::notIncludedInThisBuild); }
  static constexpr UnavailableReason notImplemented() { return UnavailableReason(Kind::notImplemented); }
  static constexpr UnavailableReason systemUnsupported() { return UnavailableReason(Kind::systemUnsupported); }
  static constexpr UnavailableReason notProbed() { return UnavailableReason(Kind::notProbed); }

  constexpr Kind kind() const { return kind_; }
  // The missing permission of permissionMissing; nothing for the other cases.
  constexpr std::optional<Permission> permission() const {
    return kind_ == Kind::permissionMissing ? std::optional<Permission>(permission_) : std::nullopt;
  }

  friend constexpr bool operator==(const UnavailableReason&, const UnavailableReason&) = default;

 private:
  constexpr explicit UnavailableReason(Kind kind, Permission permission = Permission::screenRecording)
      : kind_(kind), permission_(permission) {}

  Kind kind_;
  Permission permission_;  // screenRecording unless permissionMissing, so that equality covers the case alone
};

// The state of one capability.
class CapabilityStatus {
 public:
  enum class Kind { available, degraded, unavailable };

  static constexpr CapabilityStatus available() { return CapabilityStatus(Kind::available, DegradedReason::occlusionSensitive, UnavailableReason::notProbed()); }
  static constexpr CapabilityStatus degraded(DegradedReason reason) {
    return CapabilityStatus(Kind::degraded, reason, UnavailableReason::notProbed());
  }
  static constexpr CapabilityStatus unavailable(UnavailableReason reason) {
    return CapabilityStatus(Kind::unavailable, DegradedReason::occlusionSensitive, reason);
  }

  constexpr Kind kind() const { return kind_; }
  constexpr std::optional<DegradedReason> degradedReason() const {
    return kind_ == Kind::degraded ? std::optional<DegradedReason>(degraded_) : std::nullopt;
  }
  constexpr std::optional<UnavailableReason> unavailableReason() const {
    return kind_ == Kind::unavailable ? std::optional<UnavailableReason>(unavailable_) : std::nullopt;
  }
  // Available or degraded.
  constexpr bool isUsable() const { return kind_ != Kind::unavailable; }

  friend constexpr bool operator==(const CapabilityStatus&, const CapabilityStatus&) = default;

 private:
  constexpr CapabilityStatus(Kind kind, DegradedReason degraded, UnavailableReason unavailable)
      : kind_(kind), degraded_(degraded), unavailable_(unavailable) {}

  // The payload of the other cases keeps a fixed value, so that equality covers the case alone.
  Kind kind_;
  DegradedReason degraded_ = DegradedReason::occlusionSensitive;
  UnavailableReason unavailable_ = UnavailableReason::notProbed();
};

// The status of every capability. A capability without an entry reads as unavailable(notProbed);
// equality looks at the entries, so an explicit notProbed entry differs from none.
class CapabilityTable {
 public:
  CapabilityTable() = default;
  explicit CapabilityTable(std::map<Capability, CapabilityStatus> statuses) : statuses_(std::move(statuses)) {}

  const std::map<Capability, CapabilityStatus>& statuses() const { return statuses_; }

  // The entry, or unavailable(notProbed) when there is none.
  CapabilityStatus operator[](Capability capability) const;
  // Stores the entry, adding it when missing.
  void set(Capability capability, CapabilityStatus status) { statuses_.insert_or_assign(capability, status); }
  // Changes the entry in place, starting from what operator[] reads, and stores the result.
  template <class Edit>
  void modify(Capability capability, Edit&& edit) {
    CapabilityStatus status = (*this)[capability];
    std::forward<Edit>(edit)(status);
    set(capability, status);
  }

  friend bool operator==(const CapabilityTable&, const CapabilityTable&) = default;

 private:
  std::map<Capability, CapabilityStatus> statuses_;
};

}  // namespace zelvora

template <>
struct std::hash<zelvora::UnavailableReason> {
  std::size_t operator()(const zelvora::UnavailableReason& reason) const noexcept {
    return static_cast<std::size_t>(reason.kind()) * 31 +
           static_cast<std::size_t>(reason.permission().value_or(zelvora::Permission::screenRecording));
  }
};

template <>
struct std::hash<zelvora::CapabilityStatus> {
  std::size_t operator()(const zelvora::CapabilityStatus& status) const noexcept {
    std::size_t hash = static_cast<std::size_t>(status.kind());
    if (auto degraded = status.degradedReason()) hash = hash * 31 + static_cast<std::size_t>(*degraded);
    if (auto unavailable = status.unavailableReason()) hash = hash * 31 + std::hash<zelvora::UnavailableReason>{}(*unavailable);
    return hash;
  }
};

template <>
struct std::hash<zelvora::CapabilityTable> {
  std::size_t operator()(const zelvora::CapabilityTable& table) const noexcept {
    std::size_t hash = table.statuses().size();
    for (const auto& [capability, status] : table.statuses()) {
      hash = hash * 31 + static_cast<std::size_t>(capability);
      hash = hash * 31 + std::hash<zelvora::CapabilityStatus>{}(status);
    }
    return hash;
  }
};
