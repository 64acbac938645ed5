// The X11 backend's workspace: applications are the processes that own listed windows.
#include <asio/post.hpp>
#include <algorithm>

#include "Platform/Desktop/x11/ApplicationIdentifiers.hpp"
#include "Platform/Desktop/x11/DesktopEntry.hpp"
#include "Platform/Desktop/x11/X11Desktop.hpp"
#include "Platform/Desktop/x11/X11DesktopCore.hpp"

namespace zelvora::desktop::x11 {

namespace {

std::vector<ClientWindow> ownedBy(const std::vector<ClientWindow>& listed, std::int32_t pid) {
  std::vector<ClientWindow> owned;
  for (const auto& window : listed) {
    if (window.pid == pid && window.kind != WindowKind::desktop && window.kind != WindowKind::dock) owned.push_back(window);
  }
  return owned;
}

}  // namespace

std::int32_t X11Desktop::currentProcessID() { return core_->ownPID; }

std::optional<RunningApplication> X11Desktop::runningApplication(std::int32_t pid) {
  auto app = core_->application(pid);
  if (app && !app->isTerminated) app->isActive = core_->activeOwner() == pid;
  return app;
}

std::optional<RunningApplication> X11Desktop::frontmostApplication() {
  if (!core_->isAvailable()) return std::nullopt;
  const auto owner = core_->activeOwner();
  if (!owner) return std::nullopt;
  auto app = core_->application(*owner);
  if (app) app->isActive = true;
  return app;
}

bool X11Desktop::hide(std::int32_t pid) {
  const auto listed = core_->listedWindows();
  if (!listed) return false;
  const auto owned = ownedBy(*listed, pid);
  if (owned.empty()) return false;
  core_->learn(pid, &owned.front());
  core_->setHiddenByRequest(pid, true);
  for (const auto& window : owned) {
    if (!window.isHidden) core_->requestMinimize(window.id);
  }
  return true;
}

bool X11Desktop::unhide(std::int32_t pid) {
  const auto listed = core_->listedWindows();
  if (!listed) return false;
  const auto owned = ownedBy(*listed, pid);
  if (owned.empty()) return false;
  core_->setHiddenByRequest(pid, false);
  for (const auto& window : owned) {
    if (window.isHidden) core_->requestRestore(window.id);
  }
  return true;
}

bool X11Desktop::activate(std::int32_t pid) {
  const auto listed = core_->listedWindows();
  if (!listed) return false;
  const auto owned = ownedBy(*listed, pid);
  if (owned.empty()) return false;
  // Its frontmost window: the first on screen, else the first at all (a minimised one comes back).
  const auto onScreen = std::find_if(owned.begin(), owned.end(), [](const ClientWindow& w) { return w.isOnScreen(); });
  core_->requestActivation(onScreen != owned.end() ? onScreen->id : owned.front().id);
  return true;
}

void X11Desktop::yieldActivation(std::int32_t) {
  // X11 has no hand-over of activation: the window manager lets any client activate a window.
}

void X11Desktop::openApplication(std::string bundleURL, OpenConfiguration configuration, runtime::Executor executor,
                                 std::function<void(std::optional<OpenError>)> completion) {
  // A running application is reopened: by its executable, or by the desktop entry it was started from.
  const auto entryID = desktopEntryIDOf(core_->processes.applicationFolders(), bundleURL);
  std::optional<std::int32_t> running;
  if (const auto listed = core_->listedWindows()) {
    for (const auto& window : *listed) {
      if (!window.pid) continue;
      core_->learn(*window.pid, &window);
      const auto known = core_->knownApplication(*window.pid);
      if (known && !known->isTerminated && (known->bundleURL == bundleURL || (entryID && known->bundleID == bundleIDOfDesktopEntry(*entryID)))) {
        running = window.pid;
        break;
      }
    }
  }
  if (!running) return launch(bundleURL, std::nullopt, std::move(executor), std::move(completion));
  if (configuration.activates) activate(*running);
  auto finish = [completion = std::move(completion)] { completion(std::nullopt); };
  asio::post(executor, std::move(finish));
}

Subscription X11Desktop::observeActivations(runtime::Executor executor, std::function<void(RunningApplication)> handler) {
  return core_->activations.add(std::move(executor), std::move(handler));
}

Subscription X11Desktop::observeTerminations(runtime::Executor executor, std::function<void(RunningApplication)> handler) {
  return core_->terminations.add(std::move(executor), std::move(handler));
}

std::vector<RunningApplication> X11Desktop::runningApplications(std::string_view bundleID) {
  std::vector<RunningApplication> matching;
  const auto listed = core_->listedWindows();
  if (!listed) return matching;
  std::vector<std::int32_t> seen;
  for (const auto& window : *listed) {
    if (!window.pid || std::find(seen.begin(), seen.end(), *window.pid) != seen.end()) continue;
    seen.push_back(*window.pid);
    core_->learn(*window.pid, &window);
    const auto known = core_->knownApplication(*window.pid);
    if (known && !known->isTerminated && known->bundleID == bundleID) matching.push_back(*runningApplication(*window.pid));
  }
  return matching;
}

Subscription X11Desktop::observeTerminationsOnPostingThread(std::function<void(RunningApplication)> handler) {
  return core_->directTerminations.add(std::move(handler));
}

Subscription X11Desktop::observeLaunchesOnPostingThread(std::function<void(RunningApplication)> handler) {
  return core_->directLaunches.add(std::move(handler));
}

Subscription X11Desktop::observeHides(runtime::Executor executor, std::function<void(RunningApplication)> handler) {
  return core_->hides.add(std::move(executor), std::move(handler));
}

Subscription X11Desktop::observeWindowStateChanges(runtime::Executor executor,
                                                   std::function<void(std::vector<WindowNumber>)> handler) {
  return core_->windowChanges.add(std::move(executor), std::move(handler));
}

}  // namespace zelvora::desktop::x11
