#include "PinSystem/SystemCapabilityProbe.hpp"

#include "PinSystem/Permissions.hpp"
#include "Platform/Runtime/CallOn.hpp"

namespace zelvora {

CapabilityTable SystemCapabilityProbe::probeNow() {
  CapabilityTable table;
  table.set(Capability::shareFreeCapture,
            Permissions::hasScreenRecording(access_)
                ? CapabilityStatus::available()
                : CapabilityStatus::unavailable(UnavailableReason::permissionMissing(Permission::screenRecording)));
  table.set(Capability::elementTree,
            Permissions::hasAccessibility(accessibility_)
                ? CapabilityStatus::available()
                : CapabilityStatus::unavailable(UnavailableReason::permissionMissing(Permission::accessibility)));
  table.set(Capability::globalHotkey, CapabilityStatus::available());
  return table;
}

runtime::Async<CapabilityTable> SystemCapabilityProbe::probe() {
  auto work = [this] { return probeNow(); };
  co_return co_await runtime::callOn(env_.concurrent(), std::move(work));
}

}  // namespace zelvora
