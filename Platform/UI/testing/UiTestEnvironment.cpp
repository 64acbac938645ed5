#include "Platform/UI/testing/UiTestEnvironment.hpp"

namespace zelvora::ui::testing {

UiTestEnvironment::UiTestEnvironment(std::vector<Screen> screens)
    : drivers_(env_),
      context_(std::make_unique<UiContext>(
          env_, UiServices{backend_, drivers_, pointer_, appearance_, appearance_, measurer_, symbols_})) {
  context_->screens().setScreens(std::move(screens));
}

UiTestEnvironment::~UiTestEnvironment() {
  env_.runUntilIdle();
  context_.reset();
  env_.runUntilIdle();
}

WindowStyle UiTestEnvironment::panelStyle() {
  WindowStyle style;
  style.nonActivating = true;
  style.keyPolicy = KeyPolicy::panel;
  return style;
}

std::shared_ptr<Window> UiTestEnvironment::showWindow(const Rect& frame, WindowStyle style, int level) {
  auto window = context_->windows().makeWindow(frame, style);
  window->setLevel(level);
  window->orderFront();
  return window;
}

bool UiTestEnvironment::click(Point locationInScreen) {
  pointer_.setLocation(locationInScreen);
  bool handled = false;
  if (auto down = makeMouseEvent(EventType::leftMouseDown, locationInScreen)) handled = context_->events().dispatch(*down);
  if (auto up = makeMouseEvent(EventType::leftMouseUp, locationInScreen)) context_->events().dispatch(*up);
  return handled;
}

bool UiTestEnvironment::moveMouse(Point locationInScreen) {
  pointer_.setLocation(locationInScreen);
  auto moved = makeMouseEvent(EventType::mouseMoved, locationInScreen, 0);
  return moved && context_->events().dispatch(*moved);
}

bool UiTestEnvironment::sendMouse(EventType type, Point locationInScreen) {
  pointer_.setLocation(locationInScreen);
  auto event = makeMouseEvent(type, locationInScreen);
  return event && context_->events().dispatch(*event);
}

bool UiTestEnvironment::send(Event event) { return context_->events().dispatch(std::move(event)); }

bool UiTestEnvironment::pressKey(std::uint16_t keyCode, std::uint32_t modifierFlags) {
  auto down = makeKeyEvent(EventType::keyDown, keyCode, modifierFlags);
  return down && context_->events().dispatch(*down);
}

}  // namespace zelvora::ui::testing
