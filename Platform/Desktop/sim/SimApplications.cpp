// The simulated desktop's application list, installed applications and browser automation.
#include "Platform/Desktop/sim/Sim.hpp"
#include "Platform/Desktop/sim/SimModel.hpp"

namespace zelvora::desktop {

void Sim::installApplication(const std::string& bundleID, const std::string& bundleURL) {
  Lock lock(mutex_);
  state_->installedApplications[bundleID] = bundleURL;
}

std::vector<RunningApplication> Sim::runningApplications() {
  Lock lock(mutex_);
  std::vector<RunningApplication> applications;
  for (const auto& [pid, app] : state_->apps) applications.push_back(app.info);
  return applications;
}

std::optional<std::string> Sim::applicationURL(const std::string& bundleID) {
  Lock lock(mutex_);
  if (auto found = state_->installedApplications.find(bundleID); found != state_->installedApplications.end()) {
    return found->second;
  }
  for (const auto& [pid, app] : state_->apps) {
    if (app.info.bundleID == bundleID && app.info.bundleURL) return app.info.bundleURL;
  }
  return std::nullopt;
}

std::optional<std::string> Sim::scriptInterpreter() { return "/usr/bin/osascript"; }

std::optional<std::string> Sim::opener() { return "/usr/bin/open"; }

bool Sim::automationAllowed(const std::string& bundleID, bool ask) {
  Lock lock(mutex_);
  state_->automationChecks.emplace_back(bundleID, ask);
  return state_->automationAllowed.contains(bundleID);
}

}  // namespace zelvora::desktop
