// SystemCapabilityProbe: the capability probe: which capabilities the current permissions allow
// (screen recording for share-free capture, Accessibility trust for the element tree; global
// hotkeys always). Source hiding and taking over the system's hide command are left unprobed for
// the shell to fill in. Any executor; the work runs on the concurrent executor and the caller is
// resumed on its own. The desktop's interfaces must outlive the probe.
#pragma once

#include "PinCore/CapabilityProbing.hpp"
#include "Platform/Desktop/Accessibility.hpp"
#include "Platform/Desktop/PrivacyAccess.hpp"
#include "Platform/Runtime/Env.hpp"

namespace zelvora {

class SystemCapabilityProbe final : public CapabilityProbing {
 public:
  SystemCapabilityProbe(runtime::Env& env, desktop::PrivacyAccess& access, desktop::Accessibility& accessibility)
      : env_(env), access_(access), accessibility_(accessibility) {}

  runtime::Async<CapabilityTable> probe() override;

  // The table from the permissions as they are now.
  CapabilityTable probeNow();

 private:
  runtime::Env& env_;
  desktop::PrivacyAccess& access_;
  desktop::Accessibility& accessibility_;
};

}  // namespace zelvora
