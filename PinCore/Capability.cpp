#include "PinCore/Capability.hpp"

namespace zelvora {

std::string_view rawValue(Capability capability) {
  switch (capability) {
    case Capability::shareFreeCapture: return "shareFreeCapture";
    case Capability::elementTree: return "elementTree";
    case Capability::hideSource: return "hideSource";
    case Capability::takeOverSystemHiding: return "takeOverSystemHiding";
    case Capability::globalHotkey: return "globalHotkey";
  }
  return {};
}

std::optional<Capability> capabilityFromRawValue(std::string_view raw) {
  for (Capability capability : kAllCapabilities) {
    if (rawValue(capability) == raw) return capability;
  }
  return std::nullopt;
}

CapabilityStatus CapabilityTable::operator[](Capability capability) const {
  const auto found = statuses_.find(capability);
  return found == statuses_.end() ? CapabilityStatus::unavailable(UnavailableReason::notProbed()) : found->second;
}

}  // namespace zelvora
