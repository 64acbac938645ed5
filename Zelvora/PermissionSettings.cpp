#include "Zelvora/PermissionSettings.hpp"

#include <utility>

#include "Zelvora/DemoDesktop.hpp"
#include "Zelvora/DesktopChoice.hpp"

namespace zelvora {

namespace {

constexpr std::string_view kDemoPrivacyAddress = "zelvora-sim:privacy?";

}  // namespace

PermissionLinks PermissionLinks::simulated() {
  return PermissionLinks{{SettingsAddress{std::string(kDemoPrivacyAddress), true}}, std::string(kDemoSettingsBundleID)};
}

namespace PermissionSettings {

std::string_view anchor(Permission permission) {
  return permission == Permission::screenRecording ? "Privacy_ScreenCapture" : "Privacy_Accessibility";
}

std::vector<std::string> addresses(Permission permission, const PermissionLinks& links) {
  std::vector<std::string> tried;
  for (const auto& address : links.addresses) {
    tried.push_back(address.anchored ? address.text + std::string(anchor(permission)) : address.text);
  }
  return tried;
}

runtime::Async<void> openSystemSettings(Permission permission, PermissionLinks links,
                                        std::shared_ptr<foundation::Opener> opener, OpenApplication openApplication) {
  for (auto& address : addresses(permission, links)) {
    const bool opened = co_await opener->open(std::move(address));
    if (opened) co_return;
  }
  if (links.settingsApplication && openApplication) openApplication(*links.settingsApplication);
}

}  // namespace PermissionSettings

runtime::Async<bool> DemoOpener::open(std::string target) {
  targets_.push_back(target);
  const bool privacy = std::string_view(target).starts_with(kDemoPrivacyAddress);
  co_return privacy && showSettingsWindow_ && showSettingsWindow_();
}

DesktopOpening DesktopOpening::of(DesktopChoice& desktop, foundation::ProcessRunner& runner, runtime::Env& env) {
  if (auto* sim = desktop.simulated()) {
    // The demo's settings application is known by its identifier; opening it shows its window.
    OpenApplication openApplication = [sim](const std::string& application) {
      if (application == kDemoSettingsBundleID) showDemoSettingsWindow(*sim);
    };
    return DesktopOpening{PermissionLinks::simulated(),
                          std::make_shared<DemoOpener>([sim] { return showDemoSettingsWindow(*sim); }),
                          std::move(openApplication)};
  }
  desktop::Workspace* workspace = &desktop.workspace();
  runtime::Executor executor = env.mainActor();
  OpenApplication openApplication = [workspace, executor](const std::string& application) {
    workspace->openApplication(application, desktop::OpenConfiguration{}, executor, [](std::optional<desktop::OpenError>) {});
  };
  return DesktopOpening{PermissionLinks::x11(), std::make_shared<foundation::XdgOpener>(runner),
                        std::move(openApplication)};
}

}  // namespace zelvora
