#include "Zelvora/PermissionGuideEnvironment.hpp"

#include <filesystem>

#include "PinSystem/Permissions.hpp"
#include "Zelvora/DemoDesktop.hpp"
#include "Zelvora/SettingsWindow.hpp"

namespace zelvora {

namespace {

constexpr const char* kDefaultName = "Zelvora";

std::string processName(const std::optional<std::string>& argv0) {
  if (!argv0) return kDefaultName;
  const auto name = std::filesystem::path(*argv0).filename().string();
  return name.empty() ? kDefaultName : name;
}

}  // namespace

PermissionGuideController::Environment permissionGuideEnvironment(DesktopChoice& desktop,
                                                                  const std::optional<std::string>& argv0) {
  PermissionGuideController::Environment environment;
  const bool simulated = desktop.chosen().kind == DesktopKind::simulated;
  DesktopChoice* choice = &desktop;
  if (simulated) {
    environment.settingsWindowFrame = [choice] {
      return SettingsWindow::frontFrame(kDemoSettingsBundleID, choice->workspace(), choice->windowServer(),
                                        choice->displays());
    };
  } else {
    environment.settingsWindowFrame = [] { return std::optional<Rect>(); };
  }
  environment.isPermissionEffective = [choice](Permission permission) {
    if (permission == Permission::screenRecording) return Permissions::hasScreenRecording(choice->privacyAccess());
    return Permissions::isAccessibilityEffective(choice->accessibility(), choice->eventTaps());
  };
  environment.appBundleURL = std::nullopt;
  environment.appName = processName(argv0);
  environment.showsWithoutSettingsWindow = !simulated;
  environment.runningApplicationsNeedRestart = !simulated;
  return environment;
}

}  // namespace zelvora
