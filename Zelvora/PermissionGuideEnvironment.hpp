// What the permission guide asks of the outside world, answered over the chosen desktop: the
// settings window (the demo's settings application on the simulated desktop; none on X11, where
// the guide stands on its own and says that running applications must be restarted), whether a
// permission works, and the application's name. Linux has no application bundle, so nothing is
// offered for dragging. Main actor only.
#pragma once

#include <optional>
#include <string>

#include "PinUI/PermissionGuideController.hpp"
#include "Zelvora/DesktopChoice.hpp"

namespace zelvora {

// `argv0`: how the program was started; its file name is the name the guide uses.
PermissionGuideController::Environment permissionGuideEnvironment(DesktopChoice& desktop,
                                                                  const std::optional<std::string>& argv0);

}  // namespace zelvora
