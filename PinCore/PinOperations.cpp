#include "PinCore/PinOperations.hpp"

#include "PinCore/PinSpec.hpp"
#include "PinCore/SourceIdentity.hpp"

namespace zelvora {
namespace {

PinOperationAvailability liveRefreshUnder(const CapabilityStatus& capture) {
  switch (capture.kind()) {
    case CapabilityStatus::Kind::available: return PinOperationAvailability::allowed();
    case CapabilityStatus::Kind::degraded:
      // A capture that suffers when covered still streams; one that only takes stills cannot.
      return capture.degradedReason() == DegradedReason::snapshotOnly ? PinOperationAvailability::systemSnapshotsOnly()
                                                                      : PinOperationAvailability::allowed();
    case CapabilityStatus::Kind::unavailable:
      return PinOperationAvailability::unavailable(*capture.unavailableReason());
  }
  return PinOperationAvailability::allowed();
}

PinOperationAvailability sourceHidingUnder(const CapabilityStatus& stage) {
  if (auto reason = stage.unavailableReason()) return PinOperationAvailability::unavailable(*reason);
  return PinOperationAvailability::allowed();
}

}  // namespace

PinOperations::PinOperations(const SourceIdentity& captureSource, const CapabilityTable& capabilities)
    : PinOperations(web()) {
  if (captureSource.isDesktopWidget()) {
    periodicRefresh = PinOperationAvailability::allowed();
    liveRefresh = PinOperationAvailability::widgetSnapshotsOnly();
    autoHideSource = PinOperationAvailability::widgetOnDesktop();
    bringSourceToFront = PinOperationAvailability::widgetOnDesktop();
    return;
  }
  periodicRefresh = PinOperationAvailability::allowed();
  liveRefresh = liveRefreshUnder(capabilities[Capability::shareFreeCapture]);
  autoHideSource = sourceHidingUnder(capabilities[Capability::hideSource]);
  bringSourceToFront = PinOperationAvailability::allowed();
}

PinOperations::PinOperations(const PinContent& content, const CapabilityTable& capabilities)
    : PinOperations(content.capture() ? PinOperations(content.capture()->source, capabilities) : web()) {}

PinOperations PinOperations::web() {
  return PinOperations(PinOperationAvailability::notApplicable(), PinOperationAvailability::notApplicable(),
                       PinOperationAvailability::notApplicable(), PinOperationAvailability::notApplicable());
}

PinOperationAvailability PinOperations::refresh(RefreshMode mode) const {
  return mode == RefreshMode::live ? liveRefresh : periodicRefresh;
}

RefreshMode PinOperations::effectiveRefresh(RefreshMode requested) const {
  return requested == RefreshMode::live && liveRefresh.isAllowed() ? RefreshMode::live : RefreshMode::periodic;
}

}  // namespace zelvora
