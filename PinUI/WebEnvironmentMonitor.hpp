// WebEnvironmentMonitor: watches the network path and the machine's sleep for all web pins of the
// application and, when the network is back or the machine wakes, tells every registered web pin
// view how long the interruption lasted; it also answers whether the network is usable now. One
// per application, kept by the pin windows' shared runtime. Main actor only.
#pragma once

#include <functional>
#include <map>
#include <optional>

#include "Platform/Base/Uuid.hpp"
#include "Platform/Desktop/NetworkPath.hpp"
#include "Platform/Desktop/PowerEvents.hpp"
#include "Platform/Runtime/DelayedWork.hpp"
#include "Platform/Runtime/Env.hpp"

namespace zelvora {

class WebEnvironmentMonitor {
 public:
  // How long the network or the machine was away, in seconds.
  struct Recovery {
    double interruption = 0;
  };
  using Handler = std::function<void(Recovery)>;

  // A wake is told this long after it, so a network that drops again right away cancels it.
  static constexpr runtime::Duration wakeBroadcastDelay = std::chrono::seconds(2);
  // At most one broadcast in this long; later ones are dropped, not deferred.
  static constexpr runtime::Duration broadcastInterval = std::chrono::seconds(10);

  // Starts watching at once; both sources must outlive the monitor.
  WebEnvironmentMonitor(runtime::Env& env, desktop::NetworkPath& path, desktop::PowerEvents& power);
  WebEnvironmentMonitor(const WebEnvironmentMonitor&) = delete;
  WebEnvironmentMonitor& operator=(const WebEnvironmentMonitor&) = delete;

  bool isOnline() const { return isOnline_; }
  // One recovery handler per web pin view, added when the view is made and removed when it goes;
  // the monitor never removes one itself.
  std::map<Uuid, Handler>& handlers() { return handlers_; }

 private:
  void pathChanged(bool satisfied);
  void willSleep();
  void didWake();
  void broadcast(double interruption);
  double secondsSince(runtime::Instant start) const;

  runtime::Env& env_;
  bool isOnline_ = true;
  std::map<Uuid, Handler> handlers_;
  std::optional<runtime::Instant> offlineSince_;
  std::optional<runtime::Instant> sleptAt_;
  std::optional<runtime::Instant> lastBroadcastAt_;
  runtime::DelayedWork wakeBroadcast_;
  // Last: cancelled first on destruction, so no update reaches a monitor being torn down.
  desktop::Subscription pathUpdates_;
  desktop::Subscription powerUpdates_;
};

}  // namespace zelvora
