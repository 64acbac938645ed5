// ChangeWatcher: decides when an observed change of a pin's content alerts the user, and records
// what the runtime's settle check needs. A value owned by one pin runtime and touched only on its
// executor; it has no clock of its own: callers pass the current wall-clock time.
#pragma once

#include <chrono>
#include <optional>

#include "PinCore/ChangeWatching.hpp"
#include "Platform/Runtime/Clocks.hpp"

namespace zelvora {

struct ChangeWatcher {
  using Seconds = std::chrono::duration<double>;

  // Changes this soon after a (re)start are recorded, but neither alert nor arm a settle alert.
  static constexpr Seconds startGrace{3};
  // A change alerts only after the content has been quiet this long...
  static constexpr Seconds quietBeforeAlert{3};
  // ...and this long after the previous change alert.
  static constexpr Seconds alertSpacing{10};

  ChangeWatcher(ChangeAlert alert_, runtime::WallTime now) : alert(alert_), startedAt(now) {}

  // Records one change observed at `now`; answers `changed` when the user is to be alerted now.
  std::optional<PinActivity> observeChange(runtime::WallTime now);

  // Begins a new grace period and forgets the last change, but keeps when the user was last
  // alerted, so that alerts stay spaced across restarts.
  void restart(runtime::WallTime now);

  ChangeAlert alert;
  runtime::WallTime startedAt;
  std::optional<runtime::WallTime> lastChange;
  std::optional<runtime::WallTime> lastChangeAlert;
  // A change was seen under an onSettle alert and its settle alert has not been sent yet.
  bool settleArmed = false;
};

}  // namespace zelvora
