// SimWorkspaceFaults: the testing side of the simulated desktop's workspace observation: failing
// Accessibility observers and notification registrations, refused event monitors, an unreadable
// pointer, unavailable preference domains, and what was installed, warped and asked. Any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Desktop/sim/Sim.hpp"

namespace zelvora::desktop {

// One live Accessibility observer: its process, its notifications as (element node, name), and
// whether it is attached to an executor.
struct SimObserverInfo {
  std::int32_t pid = 0;
  std::set<std::pair<std::uint64_t, std::string>> notifications;
  bool isAttached = false;

  friend bool operator==(const SimObserverInfo&, const SimObserverInfo&) = default;
};

class SimWorkspaceFaults {
 public:
  explicit SimWorkspaceFaults(Sim& sim) : sim_(sim) {}

  // Creating an observer for the process fails with `error`; nothing lets it succeed again.
  void failObserverCreation(std::int32_t pid, std::optional<AXError> error);
  // Adding a notification on the process's elements answers `answer`; nothing answers normally.
  void answerNotifications(std::int32_t pid, std::optional<AXError> answer);
  std::size_t observersCreated() const;
  std::vector<SimObserverInfo> liveObservers() const;

  void refuseMonitors(bool refuse);
  // Every mask a monitor was asked for, refused ones included.
  std::vector<std::uint64_t> monitorRequests() const;
  // The masks of the installed monitors.
  std::vector<std::uint64_t> liveMonitors() const;

  void setPointerUnreadable(bool unreadable);
  std::vector<Point> warps() const;
  std::vector<bool> associations() const;

  void setSuitesUnavailable(bool unavailable);

 private:
  template <class Work>
  auto withState(Work work) const;

  Sim& sim_;
};

}  // namespace zelvora::desktop
