#include "Platform/UI/Model/Spring.hpp"

#include <algorithm>
#include <cmath>

namespace zelvora::ui {

namespace {

struct Oscillator {
  double omega0;
  double zeta;
  double x0 = -1;  // displacement from rest at t = 0
  double v0;

  double displacement(double t) const {
    if (zeta < 1) {
      const double omegaD = omega0 * std::sqrt(1 - zeta * zeta);
      const double envelope = std::exp(-zeta * omega0 * t);
      return envelope * (x0 * std::cos(omegaD * t) + (v0 + zeta * omega0 * x0) / omegaD * std::sin(omegaD * t));
    }
    if (zeta == 1) return std::exp(-omega0 * t) * (x0 + (v0 + omega0 * x0) * t);
    const double root = std::sqrt(zeta * zeta - 1);
    const double r1 = -omega0 * (zeta - root);
    const double r2 = -omega0 * (zeta + root);
    const double b = (v0 - r1 * x0) / (r2 - r1);
    const double a = x0 - b;
    return a * std::exp(r1 * t) + b * std::exp(r2 * t);
  }

  // A bound on both |displacement| and |velocity| from t on (once t is past the critically damped
  // peak): when it is below the tolerance, the spring has settled for good.
  double bound(double t) const {
    if (zeta < 1) {
      const double omegaD = omega0 * std::sqrt(1 - zeta * zeta);
      const double amplitude = std::hypot(x0, (v0 + zeta * omega0 * x0) / omegaD);
      return amplitude * std::exp(-zeta * omega0 * t) * std::max(1.0, zeta * omega0 + omegaD);
    }
    if (zeta == 1) {
      const double b = std::abs(v0 + omega0 * x0);
      return std::exp(-omega0 * t) * (std::abs(x0) + b * t) * std::max(1.0, omega0) + std::exp(-omega0 * t) * b;
    }
    const double root = std::sqrt(zeta * zeta - 1);
    const double r1 = -omega0 * (zeta - root);
    const double r2 = -omega0 * (zeta + root);
    const double b = (v0 - r1 * x0) / (r2 - r1);
    const double a = x0 - b;
    const double slowest = std::max(1.0, std::max(std::abs(r1), std::abs(r2)));
    return (std::abs(a) * std::exp(r1 * t) + std::abs(b) * std::exp(r2 * t)) * slowest;
  }
};

Oscillator oscillator(const Spring& spring) {
  const double mass = spring.mass > 0 ? spring.mass : 1;
  const double stiffness = spring.stiffness > 0 ? spring.stiffness : 1;
  const double damping = std::max(0.0, spring.damping);
  return {std::sqrt(stiffness / mass), damping / (2 * std::sqrt(stiffness * mass)), -1, spring.initialVelocity};
}

constexpr double kTolerance = 1e-3;
constexpr double kStep = 1e-3;
// An undamped spring never settles; stop looking after this long.
constexpr double kLongest = 60;

}  // namespace

double Spring::progress(double t) const { return 1 + oscillator(*this).displacement(std::max(0.0, t)); }

double Spring::velocity(double t) const {
  // A central difference is exact enough for settling and never diverges from progress().
  const double h = 1e-6;
  const double start = std::max(0.0, t - h);
  return (progress(t + h) - progress(start)) / (t + h - start);
}

double Spring::settlingDuration() const {
  const auto motion = oscillator(*this);
  double lastUnsettled = -kStep;
  const int steps = static_cast<int>(kLongest / kStep);
  const double peak = motion.omega0 > 0 ? 1 / motion.omega0 : 0;
  for (int step = 0; step <= steps; ++step) {
    const double t = step * kStep;
    // Past the bound nothing can be unsettled again: the grid scan would find nothing more.
    if (t > peak && motion.bound(t) < kTolerance / 2) break;
    const double x = motion.displacement(t);
    const double v = (motion.displacement(t + 1e-6) - x) / 1e-6;
    if (std::abs(x) >= kTolerance || std::abs(v) >= kTolerance) lastUnsettled = t;
  }
  return std::min(kLongest, lastUnsettled + kStep);
}

}  // namespace zelvora::ui
