// Workspace: the running applications, which one is frontmost, and the requests the system offers
// for them (hide, unhide, activate, open in the background), with notifications of activations and
// terminations. Notifications are delivered on the executor the subscriber names, never inside the
// call that caused them. Implementations accept calls from any thread.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Desktop/Subscription.hpp"
#include "Platform/Runtime/Executor.hpp"

namespace zelvora::desktop {

// A snapshot of one application. An application that has ended stays known with isTerminated.
struct RunningApplication {
  std::int32_t pid = 0;
  std::optional<std::string> bundleID = std::nullopt;
  std::optional<std::string> localizedName = std::nullopt;
  // Where the application is installed; absent for processes without a bundle.
  std::optional<std::string> bundleURL = std::nullopt;
  bool isHidden = false;
  bool isActive = false;
  bool isTerminated = false;

  friend bool operator==(const RunningApplication&, const RunningApplication&) = default;
};

struct OpenConfiguration {
  bool activates = true;
  bool addsToRecentItems = true;
};

enum class OpenError { notFound, refused };

class Workspace {
 public:
  virtual ~Workspace() = default;

  // The process id of this program.
  virtual std::int32_t currentProcessID() = 0;
  virtual std::optional<RunningApplication> runningApplication(std::int32_t pid) = 0;
  virtual std::optional<RunningApplication> frontmostApplication() = 0;

  // Each answers whether the request was accepted.
  virtual bool hide(std::int32_t pid) = 0;
  virtual bool unhide(std::int32_t pid) = 0;
  virtual bool activate(std::int32_t pid) = 0;
  // This program lets the given application take activation from it.
  virtual void yieldActivation(std::int32_t toPID) = 0;
  // Launches or reopens the application at bundleURL; `completion` runs once on `executor` with
  // nothing on success.
  virtual void openApplication(std::string bundleURL, OpenConfiguration configuration, runtime::Executor executor,
                               std::function<void(std::optional<OpenError>)> completion) = 0;

  virtual Subscription observeActivations(runtime::Executor executor,
                                          std::function<void(RunningApplication)> handler) = 0;
  virtual Subscription observeTerminations(runtime::Executor executor,
                                           std::function<void(RunningApplication)> handler) = 0;

  // The running applications with this bundle identifier; terminated ones are left out. A desktop
  // that cannot tell applications by bundle identifier answers none.
  virtual std::vector<RunningApplication> runningApplications(std::string_view bundleID) {
    static_cast<void>(bundleID);
    return {};
  }
  // Hides of applications, on `executor`. A desktop that cannot tell them gives a subscription that
  // never fires.
  virtual Subscription observeHides(runtime::Executor executor, std::function<void(RunningApplication)> handler) {
    static_cast<void>(executor);
    static_cast<void>(handler);
    return Subscription();
  }
  // Terminations delivered on the thread that posts them, outside every lock of the desktop, before
  // the call that ended the application returns: for state that must never be a notification
  // behind. A desktop that cannot deliver so gives a subscription that never fires.
  virtual Subscription observeTerminationsOnPostingThread(std::function<void(RunningApplication)> handler) {
    static_cast<void>(handler);
    return Subscription();
  }
  // Tells `handler` of every application launched from now on, on the thread that reports the
  // launch rather than on a queue: keep the handler short and safe on any thread. A backend that
  // learns of no launches keeps this default, which reports nothing.
  virtual Subscription observeLaunchesOnPostingThread(std::function<void(RunningApplication)> handler) {
    (void)handler;
    return {};
  }
};

}  // namespace zelvora::desktop
