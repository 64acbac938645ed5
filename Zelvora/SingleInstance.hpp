// SingleInstance: Zelvora runs once per user and display. The first copy takes the instance lock
// (PinBridge/InstanceLock.hpp) and holds it until it ends; a second start finds it held, says so
// in one line and leaves with status 0. When no lock can be taken (no folder known, a folder that
// cannot be made, a lock file of another user) the program runs unchecked and says that too. Main
// thread, at start-up.
#pragma once

#include <optional>
#include <string>

namespace zelvora {

class SingleInstance {
 public:
  // Takes the lock at `lockPath`, making its folder when needed.
  static SingleInstance claim(const std::optional<std::string>& lockPath);

  SingleInstance(SingleInstance&& other) noexcept;
  SingleInstance& operator=(SingleInstance&&) = delete;
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;
  // Lets the lock go.
  ~SingleInstance();

  // Another copy holds the lock: this one must leave.
  bool anotherCopyRuns() const { return anotherCopyRuns_; }
  // The line to show: why this copy leaves, or why it runs unchecked; nothing when it holds the lock.
  const std::optional<std::string>& report() const { return report_; }

 private:
  SingleInstance(int descriptor, bool anotherCopyRuns, std::optional<std::string> report)
      : descriptor_(descriptor), anotherCopyRuns_(anotherCopyRuns), report_(std::move(report)) {}

  int descriptor_ = -1;
  bool anotherCopyRuns_ = false;
  std::optional<std::string> report_;
};

}  // namespace zelvora
