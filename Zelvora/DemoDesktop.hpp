// DemoDesktop: what the simulated desktop shows when Zelvora runs as a demo: one display and a few
// applications whose windows have pixels, so that there is something to pin. Call once, on a
// fresh Sim, before anything reads it; any thread.
#pragma once

#include <cstdint>

#include "Platform/Desktop/sim/Sim.hpp"

namespace zelvora {

// The demo display's size in points (one pixel a point).
inline constexpr double kDemoDisplayWidth = 1440;
inline constexpr double kDemoDisplayHeight = 900;

// Adds the display, the applications (process ids after `ownPID`, so none is taken for ours) and
// their windows, each drawn to its size; the first application ends up frontmost.
void fillDemoDesktop(desktop::Sim& sim, std::int32_t ownPID);

}  // namespace zelvora
