// WebRecoveryPolicy: the numbers and the little memory behind a web pin's recovery: how long to
// wait before retrying a failed load, whether a crashed page is reloaded or given up, what to do
// when the network or the machine comes back, and whether a drifted element justifies a reload.
// A plain value owned by one web pin view; main actor. It reads no clock: callers pass instants of
// the continuous clock, so a step of the wall clock cannot count a crash twice or hold a reset.
#pragma once

#include <chrono>
#include <optional>
#include <vector>

#include "PinCore/PinEvent.hpp"
#include "Platform/Runtime/Clocks.hpp"

namespace zelvora {

class WebRecoveryPolicy {
 public:
  using Seconds = std::chrono::duration<double>;
  using Instant = runtime::Instant;

  enum class CrashDecision { reload, giveUp };
  enum class EnvironmentAction { none, retryNow, reload, retrack };

  static const std::vector<Seconds>& defaultRetryDelays();  // 5, 15, 30, 60, 120, 300 s
  static constexpr int defaultMaxCrashes = 3;
  static constexpr Seconds defaultCrashWindow{120};
  static constexpr Seconds defaultStaleAfterInterruption{60};
  static constexpr Seconds defaultRouteResetInterval{60};

  struct Settings {
    std::vector<Seconds> retryDelays = defaultRetryDelays();  // an empty list means the default
    int maxCrashes = defaultMaxCrashes;
    Seconds crashWindow = defaultCrashWindow;
    Seconds staleAfterInterruption = defaultStaleAfterInterruption;
    Seconds routeResetInterval = defaultRouteResetInterval;
  };

  WebRecoveryPolicy() : WebRecoveryPolicy(Settings{}) {}
  explicit WebRecoveryPolicy(Settings settings);

  // The wait before the next retry of a failed load: the delays in turn, then the last one again.
  Seconds nextRetryDelay();
  // The current web view finished a navigation: retries start from the first delay again.
  void markNavigationFinished();
  // The tracker found the element: retries start again, and drifted-route resets are allowed.
  void markLive();
  // The web view is gone: the element has not been found in the next one yet.
  void resetForWebViewTeardown();
  // A reload by hand (or by the recovery flow): retries start again and crashes are reloaded again;
  // the recent crashes still count.
  void resetForManualReload();

  // Counts a crash at `now`; more than maxCrashes within crashWindow gives up.
  CrashDecision recordCrash(Instant now);

  // What to do when the network or the machine returns after an interruption of `interruption`.
  EnvironmentAction environmentRecoveryAction(PinState state, bool isExpanded, Seconds interruption) const;

  // Whether a drifted element justifies reloading the page at `now`; at most once a
  // routeResetInterval, and only once the element was found in the current web view.
  bool shouldResetDriftedRoute(bool isExpanded, Instant now);

  const std::vector<Seconds>& retryDelays() const { return retryDelays_; }
  int maxCrashes() const { return maxCrashes_; }
  Seconds crashWindow() const { return crashWindow_; }
  Seconds staleAfterInterruption() const { return staleAfterInterruption_; }
  Seconds routeResetInterval() const { return routeResetInterval_; }
  int retryAttempt() const { return retryAttempt_; }
  const std::vector<Instant>& crashTimes() const { return crashTimes_; }
  bool hasGivenUpAfterCrashes() const { return hasGivenUpAfterCrashes_; }
  std::optional<Instant> lastRouteReset() const { return lastRouteReset_; }
  bool hasBeenLive() const { return hasBeenLive_; }

  friend bool operator==(const WebRecoveryPolicy&, const WebRecoveryPolicy&) = default;

 private:
  std::vector<Seconds> retryDelays_;
  int maxCrashes_;
  Seconds crashWindow_;
  Seconds staleAfterInterruption_;
  Seconds routeResetInterval_;
  int retryAttempt_ = 0;
  std::vector<Instant> crashTimes_;  // oldest first
  bool hasGivenUpAfterCrashes_ = false;
  std::optional<Instant> lastRouteReset_;
  bool hasBeenLive_ = false;
};

}  // namespace zelvora
