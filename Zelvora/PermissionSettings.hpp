// PermissionSettings: takes the user to the place where a missing permission is granted. The
// desktop names its own settings addresses, tried in order through the desktop opener until one
// opens, and a settings application opened when none does. The X11 desktop has neither (no
// settings pane grants anything there: the request itself is the action); the demo desktop has
// its privacy addresses, which bring its settings window forward, and its settings application.
// Main actor.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "PinCore/Capability.hpp"
#include "Platform/Foundation/Opener.hpp"
#include "Platform/Runtime/Env.hpp"
#include "Platform/Runtime/Task.hpp"

namespace zelvora {

class DesktopChoice;

// One settings address: its text, followed by the permission's anchor unless `anchored` is false.
struct SettingsAddress {
  std::string text;
  bool anchored = true;

  friend bool operator==(const SettingsAddress&, const SettingsAddress&) = default;
};

struct PermissionLinks {
  std::vector<SettingsAddress> addresses{};
  // Opened when no address opens; none for no last resort.
  std::optional<std::string> settingsApplication{};

  // The X11 desktop's: nothing to open.
  static PermissionLinks x11() { return {}; }
  // The demo desktop's: "zelvora-sim:privacy?" with the anchor, then its settings application.
  static PermissionLinks simulated();
};

// Opens an application as the desktop's workspace does, not waiting for the outcome.
using OpenApplication = std::function<void(const std::string& application)>;

namespace PermissionSettings {

// "Privacy_ScreenCapture" or "Privacy_Accessibility".
std::string_view anchor(Permission permission);

// The addresses in the order they are tried.
std::vector<std::string> addresses(Permission permission, const PermissionLinks& links);

// Tries each address through `opener`, stopping at the first that opens; when none does, opens
// the settings application (when there is one). Never fails visibly.
runtime::Async<void> openSystemSettings(Permission permission, PermissionLinks links,
                                        std::shared_ptr<foundation::Opener> opener, OpenApplication openApplication);

}  // namespace PermissionSettings

// The demo desktop's opener: it records every target, and its privacy addresses bring the demo's
// settings window forward; nothing else opens. Main actor.
class DemoOpener final : public foundation::Opener {
 public:
  // `showSettingsWindow` answers whether the settings window could be shown.
  explicit DemoOpener(std::function<bool()> showSettingsWindow) : showSettingsWindow_(std::move(showSettingsWindow)) {}

  runtime::Async<bool> open(std::string target) override;

  const std::vector<std::string>& targets() const { return targets_; }

 private:
  std::function<bool()> showSettingsWindow_;
  std::vector<std::string> targets_;
};

// What the chosen desktop opens with: on X11 no links, xdg-open run by `runner`, and the
// workspace for applications; on the demo desktop its links and a DemoOpener.
struct DesktopOpening {
  PermissionLinks links;
  std::shared_ptr<foundation::Opener> opener;
  OpenApplication openApplication;

  // Everything given outlives the answer.
  static DesktopOpening of(DesktopChoice& desktop, foundation::ProcessRunner& runner, runtime::Env& env);
};

}  // namespace zelvora
