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

// The demo's settings application. It runs from the start with its one window ordered out, until
// something opens it; the permission guide sits under that window.
inline constexpr const char* kDemoSettingsBundleID = "com.zelvora.demo.settings";

// Adds the display, the applications (process ids after `ownPID`, so none is taken for ours) and
// their windows, each drawn to its size; the first application ends up frontmost.
void fillDemoDesktop(desktop::Sim& sim, std::int32_t ownPID);

// Brings the settings application's window on screen, in front; false when the desktop has no
// settings application.
bool showDemoSettingsWindow(desktop::Sim& sim);

}  // namespace zelvora
