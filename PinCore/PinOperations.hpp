// PinOperations: which of the four source operations (periodic and live refresh, hiding the
// source, bringing it to the front) one pin may offer, derived from what it shows and the
// capability table, to enable, disable and explain commands. Pure values; any thread.
#pragma once

#include <optional>

#include "PinCore/Capability.hpp"
#include "PinCore/ChangeWatching.hpp"

namespace zelvora {

class PinContent;
struct SourceIdentity;

// Whether one operation may be used, and if not, why.
class PinOperationAvailability {
 public:
  enum class Kind {
    allowed,
    unavailable,          // not possible now, for unavailableReason()
    notApplicable,        // the operation does not exist for this kind of pin
    widgetSnapshotsOnly,  // a desktop widget is refreshed only by periodic snapshots
    widgetOnDesktop,      // a desktop widget lives on the desktop: it cannot be hidden or raised
    systemSnapshotsOnly,  // the system allows only still snapshots, no live stream
  };

  static constexpr PinOperationAvailability allowed() { return PinOperationAvailability(Kind::allowed); }
  static constexpr PinOperationAvailability unavailable(UnavailableReason reason) {
    return PinOperationAvailability(Kind::unavailable, reason);
  }
  static constexpr PinOperationAvailability notApplicable() { return PinOperationAvailability(Kind::notApplicable); }
  static constexpr PinOperationAvailability widgetSnapshotsOnly() {
    return PinOperationAvailability(Kind::widgetSnapshotsOnly);
  }
  static constexpr PinOperationAvailability widgetOnDesktop() { return PinOperationAvailability(Kind::widgetOnDesktop); }
  static constexpr PinOperationAvailability systemSnapshotsOnly() {
    return PinOperationAvailability(Kind::systemSnapshotsOnly);
  }

  constexpr Kind kind() const { return kind_; }
  constexpr std::optional<UnavailableReason> unavailableReason() const {
    return kind_ == Kind::unavailable ? std::optional<UnavailableReason>(reason_) : std::nullopt;
  }
  constexpr bool isAllowed() const { return kind_ == Kind::allowed; }

  friend constexpr bool operator==(const PinOperationAvailability&, const PinOperationAvailability&) = default;

 private:
  constexpr explicit PinOperationAvailability(Kind kind, UnavailableReason reason = UnavailableReason::notProbed())
      : kind_(kind), reason_(reason) {}

  Kind kind_;
  UnavailableReason reason_;  // notProbed unless unavailable, so that equality covers the case alone
};

struct PinOperations {
  PinOperationAvailability periodicRefresh;
  PinOperationAvailability liveRefresh;
  PinOperationAvailability autoHideSource;
  PinOperationAvailability bringSourceToFront;

  PinOperations(PinOperationAvailability periodicRefresh, PinOperationAvailability liveRefresh,
                PinOperationAvailability autoHideSource, PinOperationAvailability bringSourceToFront)
      : periodicRefresh(periodicRefresh),
        liveRefresh(liveRefresh),
        autoHideSource(autoHideSource),
        bringSourceToFront(bringSourceToFront) {}
  // What a pin with this content may do under these capabilities.
  PinOperations(const PinContent& content, const CapabilityTable& capabilities);
  // What a capture pin of this source may do: a desktop widget ignores the table; any other
  // source follows the capture and stage entries.
  PinOperations(const SourceIdentity& captureSource, const CapabilityTable& capabilities);
  // A web pin: none of the four operations exists for it.
  static PinOperations web();

  // The availability of refreshing that way.
  PinOperationAvailability refresh(RefreshMode mode) const;
  // Live only when live is asked for and allowed; periodic otherwise.
  RefreshMode effectiveRefresh(RefreshMode requested) const;

  friend bool operator==(const PinOperations&, const PinOperations&) = default;
};

}  // namespace zelvora
