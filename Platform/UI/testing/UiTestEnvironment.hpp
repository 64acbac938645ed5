// UiTestEnvironment: the interface model on the runtime's manual clock, for tests: a TestEnv, the
// recording backend, the modal drivers, a fake pointer, appearance and Reduce Motion setting, the
// fixed-advance text measurer, a headless symbol catalogue and a UiContext over them, with the
// standard screen. Declare it first in a test so it goes last. Test thread only.
#pragma once

#include <memory>

#include "Platform/Runtime/testing/TestEnv.hpp"
#include "Platform/UI/Model/UiContext.hpp"
#include "Platform/UI/testing/FakeAppearance.hpp"
#include "Platform/UI/testing/FakePointer.hpp"
#include "Platform/UI/testing/FixedAdvanceMeasurer.hpp"
#include "Platform/UI/testing/FakeScreens.hpp"
#include "Platform/UI/testing/ModalDrivers.hpp"
#include "Platform/UI/testing/RecordingBackend.hpp"

namespace zelvora::ui::testing {

class UiTestEnvironment {
 public:
  explicit UiTestEnvironment(std::vector<Screen> screens = oneScreen());
  ~UiTestEnvironment();

  runtime::TestEnv& env() { return env_; }
  UiContext& ui() { return *context_; }
  RecordingBackend& backend() { return backend_; }
  ModalDrivers& drivers() { return drivers_; }
  FakePointer& pointer() { return pointer_; }
  FakeAppearance& appearance() { return appearance_; }
  NamedSymbolCatalog& symbols() { return symbols_; }
  const FixedAdvanceMeasurer& measurer() const { return measurer_; }

  void advance(runtime::Duration duration) { env_.advance(duration); }
  void runUntilIdle() { env_.runUntilIdle(); }

  // A window shown at once; borderless, non-activating panel style unless told otherwise.
  std::shared_ptr<Window> showWindow(const Rect& frame, WindowStyle style = panelStyle(), int level = WindowLevel::normal);
  static WindowStyle panelStyle();

  // Sends a mouse or key event through the router.
  bool click(Point locationInScreen);
  bool moveMouse(Point locationInScreen);
  // One mouse event of `type` (a press, a drag or a release, say), the pointer moved there first.
  bool sendMouse(EventType type, Point locationInScreen);
  // Any event as built by the test (a scroll, a pinch, a click with its count and modifiers).
  bool send(Event event);
  bool pressKey(std::uint16_t keyCode, std::uint32_t modifierFlags = 0);

 private:
  runtime::TestEnv env_;
  RecordingBackend backend_;
  ModalDrivers drivers_;
  FakePointer pointer_;
  FakeAppearance appearance_;
  FixedAdvanceMeasurer measurer_;
  NamedSymbolCatalog symbols_;
  std::unique_ptr<UiContext> context_;
};

}  // namespace zelvora::ui::testing
