// The updater of AppShellParts: made at launch when the build allows one, offered in the status menu
// and on the About page only then.
#include <unistd.h>

#include "Zelvora/AppShellParts.hpp"

namespace zelvora {

bool AppShellParts::makeUpdater() {
  updater_ = AppUpdater::makeIfAvailable(b_.updates, AppInstallLocation::current(b_.installLocationFacts),
                                         b_.makeUpdater);
  if (!updater_) return false;
  menuBar_->onCheckForUpdates = [this] { checkForUpdates(); };
  return true;
}

// The updater's window comes up in front of whatever the user was working in.
void AppShellParts::checkForUpdates() {
  if (!updater_) return;
  b_.desktop.workspace().activate(static_cast<std::int32_t>(::getpid()));
  updater_->checkForUpdates();
}

void AppShellParts::addUpdaterActions(ManagerActions& actions) {
  actions.checkForUpdates = [this] { checkForUpdates(); };
  // The switch shows what the updater took, which need not be what was asked.
  actions.setAutomaticallyChecksForUpdates = [this](bool enabled) {
    if (!updater_) return;
    updater_->setAutomaticallyChecksForUpdates(enabled);
    const bool taken = updater_->automaticallyChecksForUpdates();
    manager_.modifySettings([taken](ManagerSettings& settings) { settings.automaticallyChecksForUpdates = taken; });
  };
}

}  // namespace zelvora
