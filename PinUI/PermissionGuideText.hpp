// The permission guide's headline and detail for a permission and stage, already localised. Main
// actor (it reads the localisation layer).
#pragma once

#include <string>

#include "PinCore/Capability.hpp"
#include "PinUI/L10n.hpp"
#include "PinUI/PermissionGuideFlow.hpp"

namespace zelvora {

struct PermissionGuideText {
  std::string headline;
  std::string detail;

  // `canDrag`: the guide offers the application's icon for dragging into the settings list.
  static PermissionGuideText of(Permission permission, PermissionGuideStage stage, const std::string& appName,
                                bool canDrag, const L10n& l10n);

  friend bool operator==(const PermissionGuideText&, const PermissionGuideText&) = default;
};

}  // namespace zelvora
