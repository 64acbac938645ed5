// Applications: the running applications as a list, in the order the workspace keeps them, and
// where an application of a given identifier is installed. Any thread.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Platform/Desktop/Workspace.hpp"

namespace zelvora::desktop {

class Applications {
 public:
  virtual ~Applications() = default;

  // Terminated applications included, marked as such.
  virtual std::vector<RunningApplication> runningApplications() = 0;
  // The installed application's location; nothing when none is known.
  virtual std::optional<std::string> applicationURL(const std::string& bundleID) = 0;
};

// What a desktop that cannot list its applications answers: none runs, none is installed.
class AbsentApplications final : public Applications {
 public:
  std::vector<RunningApplication> runningApplications() override { return {}; }
  std::optional<std::string> applicationURL(const std::string&) override { return std::nullopt; }
};

}  // namespace zelvora::desktop
