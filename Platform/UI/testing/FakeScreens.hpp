// Screens for tests: the standard 1440 x 900 primary display (a 25-point menu bar at its top) and an
// optional 1920 x 1080 second display to its right. Plain values, any thread.
#pragma once

#include <vector>

#include "Platform/UI/Model/Screen.hpp"

namespace zelvora::ui::testing {

inline Screen standardScreen() { return {{0, 0, 1440, 900}, {0, 0, 1440, 875}, 1, 2}; }
inline Screen secondScreen() { return {{1440, 0, 1920, 1080}, {1440, 0, 1920, 1080}, 2, 1}; }
inline std::vector<Screen> oneScreen() { return {standardScreen()}; }
inline std::vector<Screen> twoScreens() { return {standardScreen(), secondScreen()}; }

}  // namespace zelvora::ui::testing
