// What the permission guide's panel shows: the permission, the stage, the file URL offered for
// dragging, the application's name and whether the icon is being dragged. Every field is observed,
// so the view renders again after any write. Main actor only.
#pragma once

#include <optional>
#include <string>

#include "PinCore/Capability.hpp"
#include "PinUI/PermissionGuideFlow.hpp"
#include "Platform/UI/Model/Observation.hpp"

namespace zelvora {

class PermissionGuideModel {
 public:
  explicit PermissionGuideModel(ui::ObservationCenter& observation)
      : permission(observation, Permission::accessibility),
        stage(observation, PermissionGuideStage::waiting),
        dragURL(observation, std::nullopt),
        appName(observation, std::string()),
        iconLifted(observation, false),
        restartNote(observation, false) {}
  PermissionGuideModel(const PermissionGuideModel&) = delete;
  PermissionGuideModel& operator=(const PermissionGuideModel&) = delete;

  ui::Observed<Permission> permission;
  ui::Observed<PermissionGuideStage> stage;
  // A file URL ("file:///..."); none when there is nothing to drag.
  ui::Observed<std::optional<std::string>> dragURL;
  ui::Observed<std::string> appName;
  ui::Observed<bool> iconLifted;
  // Applications already running must be restarted before the permission reaches them (X11).
  ui::Observed<bool> restartNote;
};

}  // namespace zelvora
