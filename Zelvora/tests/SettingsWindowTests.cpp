// The settings window the permission guide sits under, found in the simulated desktop's window list.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Platform/Desktop/sim/Sim.hpp"
#include "Zelvora/SettingsWindow.hpp"

namespace zelvora {
namespace {

constexpr std::int32_t kSettings = 200;
constexpr std::int32_t kOther = 300;
const std::string kBundle = "org.example.settings";

struct WindowSpec {
  std::int32_t owner;
  Rect bounds;  // top-left
  std::int64_t layer = 0;
  bool orderedOut = false;
};

struct SettingsCase {
  std::string name;
  bool running;
  std::vector<WindowSpec> windowsBackToFront;
  std::optional<Rect> expected;  // y up
};

TEST(SettingsWindowTest, FindsTheFrontmostNormalWindowOfTheSettingsApplication) {
  const std::vector<SettingsCase> cases = {
      {"not running", false, {}, std::nullopt},
      {"running without windows", true, {}, std::nullopt},
      {"one window, flipped with the display's height", true, {{kSettings, {100, 50, 600, 400}}}, Rect{100, 450, 600, 400}},
      {"the frontmost of two", true, {{kSettings, {0, 0, 600, 400}}, {kSettings, {300, 100, 500, 300}}},
       Rect{300, 500, 500, 300}},
      {"another application's window in front does not count", true,
       {{kSettings, {100, 50, 600, 400}}, {kOther, {0, 0, 800, 800}}}, Rect{100, 450, 600, 400}},
      {"a sheet of 200 points is too small", true, {{kSettings, {100, 50, 600, 400}}, {kSettings, {10, 10, 200, 500}}},
       Rect{100, 450, 600, 400}},
      {"a window above the normal layer", true, {{kSettings, {100, 50, 600, 400}}, {kSettings, {10, 10, 500, 500}, 3}},
       Rect{100, 450, 600, 400}},
      {"an ordered-out window", true, {{kSettings, {100, 50, 600, 400}, 0, true}}, std::nullopt},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    desktop::Sim sim(1);
    sim.addDisplay({.bounds = {0, 0, 1440, 900}, .scale = 1});
    if (test.running) sim.addApp({.pid = kSettings, .bundleID = kBundle, .name = "Settings"});
    sim.addApp({.pid = kOther, .bundleID = "org.example.other", .name = "Other"});
    for (const auto& window : test.windowsBackToFront) {
      const auto number = sim.openWindow({.owner = window.owner, .bounds = window.bounds, .layer = window.layer});
      if (window.orderedOut) sim.setOrderedOut(number, true);
    }
    EXPECT_EQ(SettingsWindow::frontFrame(kBundle, sim, sim, sim), test.expected);
  }
}

}  // namespace
}  // namespace zelvora
