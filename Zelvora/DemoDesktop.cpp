#include "Zelvora/DemoDesktop.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace zelvora {

namespace {

struct Colour {
  std::uint8_t red, green, blue;
};

struct DemoWindow {
  const char* title;
  Rect bounds;  // global top-left coordinates
  Colour body;
};

struct DemoApp {
  const char* bundleID;
  const char* name;
  std::vector<DemoWindow> windows;
  // Runs with its windows ordered out.
  bool startsHidden = false;
};

constexpr double kTitleBarHeight = 28;
constexpr Colour kTitleBar{232, 232, 232};
constexpr Colour kText{60, 60, 67};

void fill(PixelImage& image, std::size_t top, std::size_t bottom, std::size_t left, std::size_t right, Colour colour) {
  for (std::size_t y = top; y < std::min(bottom, image.height()); ++y) {
    auto row = image.row(y);
    for (std::size_t x = left; x < std::min(right, image.width()); ++x) {
      row[x * 4 + 0] = colour.blue;
      row[x * 4 + 1] = colour.green;
      row[x * 4 + 2] = colour.red;
      row[x * 4 + 3] = 255;
    }
  }
}

// A window as an application would draw it: a title bar, a body and lines of "text" of varying
// length, so that a pin of part of it shows something recognisable.
PixelImage drawWindow(const DemoWindow& window) {
  const auto width = static_cast<std::size_t>(std::lround(window.bounds.size.width));
  const auto height = static_cast<std::size_t>(std::lround(window.bounds.size.height));
  PixelImage image(width, height);
  const auto titleBar = static_cast<std::size_t>(kTitleBarHeight);
  fill(image, 0, titleBar, 0, width, kTitleBar);
  fill(image, titleBar, height, 0, width, window.body);
  constexpr std::size_t kMargin = 24, kLineHeight = 10, kLineGap = 12;
  std::size_t line = 0;
  for (std::size_t top = titleBar + kMargin; top + kLineHeight + kMargin <= height; top += kLineHeight + kLineGap) {
    // Lengths repeat over five lines, between half and nearly all of the usable width.
    const std::size_t usable = width > 2 * kMargin ? width - 2 * kMargin : 0;
    const std::size_t length = usable * (10 - (line++ * 3) % 5) / 10;
    fill(image, top, top + kLineHeight, kMargin, kMargin + length, kText);
  }
  return image;
}

std::vector<DemoApp> demoApps() {
  return {
      {"com.zelvora.demo.notes",
       "Notes",
       {{"Shopping list", {80, 90, 520, 380}, {255, 249, 196}}, {"Ideas", {660, 140, 360, 300}, {255, 236, 179}}}},
      {"com.zelvora.demo.mail", "Mail", {{"Inbox", {240, 320, 760, 460}, {250, 250, 252}}}},
      {"com.zelvora.demo.weather", "Weather", {{"Forecast", {1060, 420, 320, 260}, {179, 218, 255}}}},
      {kDemoSettingsBundleID, "Settings", {{"Privacy & Security", {420, 160, 640, 480}, {236, 236, 240}}}, true},
  };
}

}  // namespace

void fillDemoDesktop(desktop::Sim& sim, std::int32_t ownPID) {
  sim.addDisplay({.bounds = {0, 0, kDemoDisplayWidth, kDemoDisplayHeight}, .scale = 1});
  const auto apps = demoApps();
  std::int32_t pid = ownPID;
  std::int32_t first = 0;
  for (const auto& app : apps) {
    ++pid;
    if (first == 0) first = pid;
    sim.addApp({.pid = pid, .bundleID = app.bundleID, .name = app.name});
    for (const auto& window : app.windows) {
      const auto number = sim.openWindow({.owner = pid, .bounds = window.bounds, .title = window.title});
      sim.draw(number, drawWindow(window));
      if (app.startsHidden) sim.setOrderedOut(number, true);
    }
  }
  sim.activateApp(first);
}

bool showDemoSettingsWindow(desktop::Sim& sim) {
  const auto apps = sim.runningApplications(kDemoSettingsBundleID);
  if (apps.empty()) return false;
  const auto windows = sim.copyWindowList(desktop::WindowListOption::all, 0);
  if (!windows) return false;
  for (const auto& window : *windows) {
    if (window.ownerPID != apps.front().pid || !window.number) continue;
    const auto number = static_cast<desktop::WindowNumber>(*window.number);
    sim.setOrderedOut(number, false);
    sim.raise(number);
    sim.activateApp(apps.front().pid);
    return true;
  }
  return false;
}

}  // namespace zelvora
