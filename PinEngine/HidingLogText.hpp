// HidingLogText: how source hiding writes geometry, decimals and durations into its log lines:
// points as "(x, y)" and sizes as "w×h" in whole numbers (truncated), frames as origin and size,
// decimals always with a fractional part ("800.0"), durations as "1.0 seconds". Pure; any thread.
#pragma once

#include <string>

#include "Platform/Geometry/Rect.hpp"
#include "Platform/Runtime/Clocks.hpp"

namespace zelvora::hidinglog {

std::string describe(const Point& point);
std::string describe(const Size& size);
std::string describe(const Rect& frame);
// The shortest text that reads back as the same number, with ".0" added to a whole number.
std::string decimal(double value);
std::string seconds(runtime::Duration duration);
std::string boolean(bool value);

}  // namespace zelvora::hidinglog
