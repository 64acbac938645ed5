// SourceHidingTiming: the pauses, grace periods and limits that set source hiding's pace. A zero
// pause is skipped, not slept. Plain value; any thread.
#pragma once

#include <chrono>

#include "Platform/Runtime/Clocks.hpp"

namespace zelvora {

struct SourceHidingTiming {
  // After bringing a minimised window back, before moving it.
  runtime::Duration minimizeSettle{};
  // After unhiding or reopening an application, before moving its window.
  runtime::Duration unhideSettle{};
  // Between verified move attempts.
  runtime::Duration moveRetryDelay{};
  // How long a window the manager moved counts as settling.
  runtime::Duration ownChangeGrace{};
  // After an expansion in place, activations are attributed to it for this long.
  runtime::Duration expandActivationGrace{};
  // Period of the stage audit; zero turns the audit off.
  runtime::Duration stageAuditInterval{};
  // Longest wait of a leave-stage notice for the notice before it.
  runtime::Duration stageEnterWaitLimit{};

  // The timing of the running application.
  static SourceHidingTiming defaults() {
    using namespace std::chrono_literals;
    return SourceHidingTiming{600ms, 400ms, 250ms, 1500ms, 250ms, 3s, 1s};
  }
  // No pauses at all; only the wait for an unanswered enter notice keeps its limit.
  static SourceHidingTiming immediate() {
    using namespace std::chrono_literals;
    SourceHidingTiming timing;
    timing.stageEnterWaitLimit = 1s;
    return timing;
  }

  friend bool operator==(const SourceHidingTiming&, const SourceHidingTiming&) = default;
};

}  // namespace zelvora
