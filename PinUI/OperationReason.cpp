#include "PinUI/OperationReason.hpp"

#include "PinUI/L10nAccessors.hpp"

namespace zelvora {
namespace {

std::string unavailableText(const UnavailableReason& why, const L10n::Operation& texts) {
  switch (why.kind()) {
    case UnavailableReason::Kind::permissionMissing:
      return why.permission() == Permission::accessibility ? texts.needsAccessibility() : texts.needsScreenRecording();
    case UnavailableReason::Kind::notIncludedInThisBuild:
    case UnavailableReason::Kind::notImplemented:
      return texts.notInThisBuild();
    case UnavailableReason::Kind::systemUnsupported:
      return texts.systemUnsupported();
    case UnavailableReason::Kind::notProbed:
      return texts.checking();
  }
  return texts.checking();
}

}  // namespace

std::optional<std::string> reason(const PinOperationAvailability& availability, const L10n& l10n) {
  const L10n::Operation texts(l10n);
  using Kind = PinOperationAvailability::Kind;
  switch (availability.kind()) {
    case Kind::allowed:
    case Kind::notApplicable:
      return std::nullopt;
    case Kind::unavailable:
      return unavailableText(availability.unavailableReason().value_or(UnavailableReason::notProbed()), texts);
    case Kind::widgetSnapshotsOnly: return texts.widgetSnapshotsOnly();
    case Kind::widgetOnDesktop: return texts.widgetOnDesktop();
    case Kind::systemSnapshotsOnly: return texts.systemSnapshotsOnly();
  }
  return std::nullopt;
}

}  // namespace zelvora
