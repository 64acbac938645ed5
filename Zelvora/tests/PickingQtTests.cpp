// Picking in the whole delegate through the Qt backend offscreen, over the demo desktop: the
// start-picking hotkey (the desktop's hot-key service) shows the picker overlay, a drag over the
// Notes window makes a pin, and its window appears where new pins open, showing the Notes window's
// pixels.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include "PinCore/Geometry.hpp"
#include "PinSystem/CarbonHotkeyRegistry.hpp"
#include "PinUI/PinWindowController.hpp"
#include "Platform/Desktop/sim/Sim.hpp"
#include "Platform/UI/Qt/testing/QtTestUi.hpp"
#include "Zelvora/AppDelegate.hpp"
#include "Zelvora/AppShellParts.hpp"
#include "Zelvora/DemoDesktop.hpp"
#include "Zelvora/tests/ShellTestWorld.hpp"

namespace zelvora {
namespace {

using namespace std::chrono_literals;
using ui::qt::testing::QtTestUi;
namespace type = desktop::InputEventType;

// The body colour of the demo's "Shopping list" window of Notes.
constexpr int kBodyRed = 255, kBodyGreen = 249, kBodyBlue = 196;

class PickingQtTest : public ::testing::Test {
 protected:
  PickingQtTest() {
    parts = std::make_shared<AppShellParts>(world.borrowed(*qt.context));
    delegate = AppDelegate::make(env, parts, {"1.2 (34)", [] {}});
    delegate->applicationDidFinishLaunching();
    env.runUntilIdle();
  }
  ~PickingQtTest() override {
    delegate.reset();
    parts.reset();
    env.runUntilIdle();
    world.desktop.release();
  }

  desktop::Sim& sim() { return *world.desktop.simulated(); }
  double screenHeight() { return qt.context->screens().primaryHeight(); }
  // The user's input at a top-left point: the desktop's pointer, the interface's, and the event.
  void deliver(std::uint32_t eventType, Point topLeft) {
    sim().movePointer(topLeft);
    qt.pointer.setLocation(Geometry::flipped(topLeft, screenHeight()));
    desktop::InputEvent event;
    event.type = eventType;
    event.location = topLeft;
    sim().postInputEvent(event);
    env.runUntilIdle();
  }
  bool isShown(const ui::Window& window) {
    const auto* host = qt.backend.host(window.windowNumber());
    return host && host->isVisible();
  }

  QtTestUi qt;
  runtime::TestEnv& env = qt.env;
  testing::ShellTestWorld world{env};
  std::shared_ptr<AppShellParts> parts;
  std::shared_ptr<AppDelegate> delegate;
};

TEST_F(PickingQtTest, TheHotkeyShowsTheOverlayAndADraggedRegionBecomesAShownPinWindowWhereNewPinsOpen) {
  sim().pressKey(Hotkey::startPicking.keyCode, carbonModifiers(Hotkey::startPicking.modifiers));
  env.runUntilIdle();
  const auto& selection = parts->selection();
  ASSERT_TRUE(selection->isActive());
  ASSERT_FALSE(selection->overlays().empty());
  EXPECT_TRUE(isShown(*selection->overlays().front().panel()));

  const Size region{200, 100};
  deliver(type::mouseMoved, {200, 250});
  const Point expected = delegate->picking().initialOrigin(region);
  deliver(type::leftMouseDown, {200, 250});
  deliver(type::leftMouseDragged, {300, 300});
  deliver(type::leftMouseDragged, {400, 350});
  deliver(type::leftMouseUp, {400, 350});
  env.advance(1s);

  EXPECT_FALSE(selection->isActive());
  ASSERT_EQ(delegate->pinWindows().size(), 1u);
  const auto shown = std::dynamic_pointer_cast<PinWindowController>(delegate->pinWindows().begin()->second->deckWindow());
  ASSERT_NE(shown, nullptr);
  EXPECT_TRUE(isShown(*shown->panel()));
  EXPECT_EQ((Point{shown->panel()->frame().minX(), shown->panel()->frame().maxY()}), expected);
  EXPECT_EQ(shown->frame().size, region);

  const QImage image = qt.grab(*shown->panel());
  int body = 0;
  for (int y = 10; y < 100; y += 15) {
    for (int x = 10; x < 200; x += 15) {
      const QColor colour = image.pixelColor(x, y);
      if (std::abs(colour.red() - kBodyRed) <= 2 && std::abs(colour.green() - kBodyGreen) <= 2 &&
          std::abs(colour.blue() - kBodyBlue) <= 2) {
        ++body;
      }
    }
  }
  EXPECT_GT(body, 20) << "the Notes window's pixels";
}

}  // namespace
}  // namespace zelvora
