// A pin window for deck tests: keeps the visible flag, whether its panel is on screen and the
// presented point as a pin window would, and records every call that could change it. A slide-out
// leaves the panel on screen until the test ends it. Test thread only.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "PinUI/DeckPinWindow.hpp"

namespace zelvora::testing {

class FakeDeckPinWindow final : public DeckPinWindow {
 public:
  FakeDeckPinWindow(Point storedTopLeft, Size size) : storedTopLeft(storedTopLeft), size(size) {}

  Point storedTopLeft;
  Size size;
  bool userVisible = false;
  bool onScreen = false;
  bool interacting = false;
  std::optional<Point> presented;
  std::vector<std::string> calls;

  // Ends a running slide-out as the window does: ordered out, back at its stored origin.
  void endSlideOut() {
    if (userVisible || !onScreen) return;
    onScreen = false;
    presented.reset();
  }
  // The window shown where it is, as after an earlier refresh, with no calls recorded.
  void showAt(std::optional<Point> topLeft) {
    userVisible = onScreen = true;
    presented = topLeft;
  }

  bool isUserVisible() const override { return userVisible; }
  bool isShownOnScreen() const override { return onScreen; }
  bool isInteracting() const override { return interacting; }

  void setVisible(bool visible) override {
    calls.push_back(visible ? "setVisible(true)" : "setVisible(false)");
    userVisible = onScreen = visible;
  }
  void present(std::optional<Point> topLeft) override {
    calls.push_back(topLeft ? "present(" + text(*topLeft) + ")" : "present()");
    if (topLeft) {
      presented = topLeft;
    } else if (userVisible || !onScreen) {
      presented.reset();
    }
  }
  void move(Point topLeft) override { calls.push_back("move(" + text(topLeft) + ")"); }
  void slideIn(DockEdge edge) override {
    calls.push_back("slideIn(" + std::string(rawValue(edge)) + ")");
    if (userVisible) return;
    userVisible = onScreen = true;
  }
  void slideOut(DockEdge edge) override {
    calls.push_back("slideOut(" + std::string(rawValue(edge)) + ")");
    userVisible = false;
  }
  void bringToFront() override { calls.push_back("bringToFront()"); }

  std::optional<Point> presentedTopLeft() const override { return presented; }
  Rect frame() const override {
    const Point topLeft = presented.value_or(storedTopLeft);
    return {topLeft.x, topLeft.y - size.height, size.width, size.height};
  }
  Rect pinnedFrame() const override {
    return {storedTopLeft.x, storedTopLeft.y - size.height, size.width, size.height};
  }

  // Takes the calls recorded so far.
  std::vector<std::string> takeCalls() { return std::exchange(calls, {}); }

  // A point as the calls write it: "x,y" without trailing zeros.
  static std::string text(Point point) {
    auto number = [](double value) {
      std::string s = std::to_string(value);
      s.erase(s.find_last_not_of('0') + 1);
      if (s.back() == '.') s.pop_back();
      return s;
    };
    return number(point.x) + "," + number(point.y);
  }
};

}  // namespace zelvora::testing
