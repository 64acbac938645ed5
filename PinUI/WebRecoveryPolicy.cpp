#include "PinUI/WebRecoveryPolicy.hpp"

#include <algorithm>
#include <utility>

namespace zelvora {

const std::vector<WebRecoveryPolicy::Seconds>& WebRecoveryPolicy::defaultRetryDelays() {
  static const std::vector<Seconds> delays{Seconds{5}, Seconds{15}, Seconds{30}, Seconds{60}, Seconds{120}, Seconds{300}};
  return delays;
}

WebRecoveryPolicy::WebRecoveryPolicy(Settings settings)
    : retryDelays_(settings.retryDelays.empty() ? defaultRetryDelays() : std::move(settings.retryDelays)),
      maxCrashes_(settings.maxCrashes),
      crashWindow_(settings.crashWindow),
      staleAfterInterruption_(settings.staleAfterInterruption),
      routeResetInterval_(settings.routeResetInterval) {}

WebRecoveryPolicy::Seconds WebRecoveryPolicy::nextRetryDelay() {
  const auto last = retryDelays_.size() - 1;
  const auto index = std::min(last, static_cast<std::size_t>(retryAttempt_));
  ++retryAttempt_;
  return retryDelays_[index];
}

void WebRecoveryPolicy::markNavigationFinished() { retryAttempt_ = 0; }

void WebRecoveryPolicy::markLive() {
  retryAttempt_ = 0;
  hasBeenLive_ = true;
}

void WebRecoveryPolicy::resetForWebViewTeardown() { hasBeenLive_ = false; }

void WebRecoveryPolicy::resetForManualReload() {
  retryAttempt_ = 0;
  hasGivenUpAfterCrashes_ = false;
}

WebRecoveryPolicy::CrashDecision WebRecoveryPolicy::recordCrash(Instant now) {
  // A crash exactly crashWindow old no longer counts.
  std::erase_if(crashTimes_, [&](Instant crash) { return !(now - crash < crashWindow_); });
  crashTimes_.push_back(now);
  if (std::cmp_greater(crashTimes_.size(), maxCrashes_)) {
    hasGivenUpAfterCrashes_ = true;
    return CrashDecision::giveUp;
  }
  return CrashDecision::reload;
}

WebRecoveryPolicy::EnvironmentAction WebRecoveryPolicy::environmentRecoveryAction(PinState state, bool isExpanded,
                                                                                  Seconds interruption) const {
  if (state == PinState::needsVerification || state == PinState::needsLogin) return EnvironmentAction::none;
  if (state == PinState::loadFailed) {
    return hasGivenUpAfterCrashes_ ? EnvironmentAction::none : EnvironmentAction::retryNow;
  }
  if (isExpanded) return EnvironmentAction::none;
  return interruption >= staleAfterInterruption_ ? EnvironmentAction::reload : EnvironmentAction::retrack;
}

bool WebRecoveryPolicy::shouldResetDriftedRoute(bool isExpanded, Instant now) {
  if (isExpanded || !hasBeenLive_) return false;
  if (lastRouteReset_ && now - *lastRouteReset_ < routeResetInterval_) return false;
  lastRouteReset_ = now;
  return true;
}

}  // namespace zelvora
