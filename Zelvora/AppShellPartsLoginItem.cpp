// The login item and the way to a missing permission, for AppShellParts: the manager's
// launch-at-login switch and its settings, the permission buttons and the permission guide.
#include "Zelvora/AppShellParts.hpp"

#include "PinSystem/Permissions.hpp"

namespace zelvora {

namespace {

runtime::Async<void> openFolder(std::shared_ptr<foundation::Opener> opener, std::string folder) {
  co_await opener->open(std::move(folder));
}

}  // namespace

void AppShellParts::readLoginItemState() {
  const LoginItemStatus status = loginItems_.status();
  manager_.modifySettings([&status](ManagerSettings& settings) {
    switch (status.kind) {
      case LoginItemStatus::Kind::enabled: settings.launchAtLogin = LaunchAtLoginState::enabled; break;
      case LoginItemStatus::Kind::notRegistered: settings.launchAtLogin = LaunchAtLoginState::disabled; break;
      case LoginItemStatus::Kind::requiresApproval: settings.launchAtLogin = LaunchAtLoginState::requiresApproval; break;
      case LoginItemStatus::Kind::unavailable:
        settings.launchAtLogin = LaunchAtLoginState::unavailable;
        settings.launchAtLoginError = status.message;
        break;
    }
  });
}

void AppShellParts::addLoginItemActions(ManagerActions& actions) {
  actions.setLaunchAtLogin = [this](bool enabled) {
    const auto changed = loginItems_.setEnabled(enabled);
    if (!changed) b_.debugLog.logError("loginItem", {"LoginItemError", changed.error().localizedDescription()});
    std::optional<std::string> error;
    if (!changed) error = changed.error().localizedDescription();
    manager_.modifySettings([&error](ManagerSettings& settings) { settings.launchAtLoginError = error; });
    refreshSystemState();
  };
  // The desktop's own settings start what the autostart folder holds; the folder is where the
  // user sees and changes it.
  actions.openLoginItemsSettings = [this] {
    runtime::spawn(b_.env, b_.env.mainActor(), "loginItem.openSettings",
                   openFolder(opening_.opener, loginItems_.autostartFolder().string()));
  };
}

void AppShellParts::openPermissionLinks(Permission permission) {
  runtime::spawn(b_.env, b_.env.mainActor(), "permission.openSettings",
                 PermissionSettings::openSystemSettings(permission, opening_.links, opening_.opener,
                                                        opening_.openApplication));
}

}  // namespace zelvora
