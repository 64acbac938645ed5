// Spring: the closed-form damped oscillator of spring animations, in unit space: progress runs from
// 0 toward 1. Its settling duration is the first time after which |progress - 1| and |velocity|
// both stay below 1e-3, found on a fixed 1 ms grid, so it is the same on every run. Plain value,
// any thread.
#pragma once

namespace zelvora::ui {

struct Spring {
  double mass = 1;
  double stiffness = 100;
  double damping = 10;
  double initialVelocity = 0;  // in progress per second

  // Progress at `t` seconds (0 at t = 0, 1 at rest).
  double progress(double t) const;
  double velocity(double t) const;
  double settlingDuration() const;

  friend bool operator==(const Spring&, const Spring&) = default;
};

}  // namespace zelvora::ui
