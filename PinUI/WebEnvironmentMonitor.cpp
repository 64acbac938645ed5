#include "PinUI/WebEnvironmentMonitor.hpp"

#include <algorithm>
#include <chrono>

namespace zelvora {

WebEnvironmentMonitor::WebEnvironmentMonitor(runtime::Env& env, desktop::NetworkPath& path, desktop::PowerEvents& power)
    : env_(env), wakeBroadcast_(env, env.mainActor()) {
  pathUpdates_ = path.observe(env.mainActor(), [this](bool satisfied) { pathChanged(satisfied); });
  powerUpdates_ = power.observe(env.mainActor(), [this](desktop::PowerEvent event) {
    if (event == desktop::PowerEvent::willSleep) {
      willSleep();
    } else {
      didWake();
    }
  });
}

double WebEnvironmentMonitor::secondsSince(runtime::Instant start) const {
  return std::chrono::duration<double>(env_.now() - start).count();
}

void WebEnvironmentMonitor::pathChanged(bool satisfied) {
  isOnline_ = satisfied;
  if (satisfied) {
    if (!offlineSince_) return;  // the first update, or a repeat
    const runtime::Instant since = *offlineSince_;
    offlineSince_.reset();
    broadcast(secondsSince(since));
    return;
  }
  const runtime::Instant now = env_.now();
  offlineSince_ = offlineSince_ ? std::min(*offlineSince_, now) : now;
}

void WebEnvironmentMonitor::willSleep() { sleptAt_ = env_.now(); }

void WebEnvironmentMonitor::didWake() {
  const runtime::Instant start = sleptAt_.value_or(env_.now());
  sleptAt_.reset();
  if (offlineSince_) {
    // Still offline: the network's return reports the whole time away.
    offlineSince_ = std::min(start, *offlineSince_);
    return;
  }
  const double interruption = secondsSince(start);
  wakeBroadcast_.schedule(wakeBroadcastDelay, [this, interruption] {
    if (!offlineSince_) broadcast(interruption);
  });
}

void WebEnvironmentMonitor::broadcast(double interruption) {
  const runtime::Instant now = env_.now();
  if (lastBroadcastAt_ && now - *lastBroadcastAt_ < broadcastInterval) return;
  lastBroadcastAt_ = now;
  // A copy: a handler may remove itself or another while the others are called.
  const std::map<Uuid, Handler> called = handlers_;
  for (const auto& [id, handler] : called) handler(Recovery{interruption});
}

}  // namespace zelvora
