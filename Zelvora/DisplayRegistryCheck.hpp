// DisplayRegistryCheck: at each launch, measures what the stage's virtual displays have left in the
// system's display records, logs it, and when that has grown too large asks the user and removes it
// with administrator rights: the removal command runs under pkexec, which asks for the credentials.
// Its alerts are modal and hold up the launch until answered. Main actor only.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "PinUI/L10n.hpp"
#include "PinVirtualDisplayAdapter/DisplayRegistryHealth.hpp"
#include "Platform/Foundation/ProcessRunner.hpp"
#include "Platform/Runtime/Task.hpp"
#include "Platform/UI/Model/Alert.hpp"

namespace zelvora {

class DisplayRegistryCheck {
 public:
  // Runs a command as the administrator after asking for the credentials.
  static constexpr std::string_view privilegeProgram = "/usr/bin/pkexec";
  // pkexec's status when the user dismissed its prompt.
  static constexpr int promptDismissedStatus = 126;
  // The code a dismissed prompt is logged with.
  static constexpr int cancelledCode = -128;

  struct Services {
    const L10n& l10n;
    std::function<DisplayRegistryHealth()> scan;
    // A line for the log file.
    std::function<void(const std::string&)> log;
    // Runs the alert modally; answers the chosen button's response.
    std::function<int(const ui::AlertSpec&)> runAlert;
    // Brings this application to the front, whatever the user was working in, so the question
    // is not left behind another window.
    std::function<void()> activateApplication;
    // Runs the removal; none where this system has no pkexec.
    foundation::ProcessRunner* runner = nullptr;
  };

  static runtime::Async<void> runOnLaunch(Services services);

  // "cacheBytes=<n or -> ownProfiles=<n>".
  static std::string healthFacts(const DisplayRegistryHealth& health);
  // A byte count as a file size: decimal units, "2 MB", "131 KB", "1.5 GB", "512 bytes".
  static std::string formatByteCount(std::int64_t bytes);
  static ui::AlertSpec confirmation(const DisplayRegistryHealth& health, const L10n& l10n);
  static ui::AlertSpec failure(const std::optional<std::string>& message, const L10n& l10n);
  // The removal as pkexec runs it: the shell and the command line, one argument each.
  static foundation::ProcessRequest cleanupRequest(const DisplayRegistryHealth& health);

 private:
  static runtime::Async<void> clean(Services services, DisplayRegistryHealth health);
};

}  // namespace zelvora
