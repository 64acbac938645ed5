// The permission guide's stages and the state machine that decides when the guide shows, when the
// grant has happened and when the guide ends. Plain values, no clock of their own: the owner passes
// the time (seconds of the continuous clock) to every update. Main actor.
#pragma once

#include <optional>

#include "PinCore/Capability.hpp"

namespace zelvora {

enum class PermissionGuideStage {
  waiting,  // not granted yet
  stale,    // listed as granted by the system, but without effect
  granted,  // in effect
};

struct PermissionGuideFlow {
  // How long the guide waits for the settings window to appear at all.
  static constexpr double settingsWindowWait = 30;
  // How long the granted stage stays on screen.
  static constexpr double grantedLinger = 2;

  Permission permission;
  PermissionGuideStage stage;
  // The settings window was seen during this flow; never goes back to false.
  bool isVisible = false;
  // Once true, nothing changes any more.
  bool isFinished = false;
  double startedAt;
  // The time of the update that saw the permission take effect.
  std::optional<double> grantedAt;

  PermissionGuideFlow(Permission permission, PermissionGuideStage stage, double now)
      : permission(permission), stage(stage), startedAt(now) {}

  void update(double now, bool settingsWindowVisible, bool permissionEffective);

  friend bool operator==(const PermissionGuideFlow&, const PermissionGuideFlow&) = default;
};

}  // namespace zelvora
