// A pin window dragged with the system's pointer on a real X server (Xvfb with openbox): XTest
// presses the pin, carries it to 5 pt above another pin and lets go. The window ends 8 pt above the
// other, as the X server has it; the snap guides' window shows while the pin is held there and is
// gone after the release; the delegate hears of the new origin once.
#include <gtest/gtest.h>

#include <QWindow>
#include <cmath>

#include "PinUI/PinWindowController.hpp"
#include "PinUI/tests/PinSpecFixtures.hpp"
#include "Platform/Desktop/testing/FakeNetworkPath.hpp"
#include "Platform/Desktop/testing/FakePowerEvents.hpp"
#include "Platform/UI/Qt/QtSystemSources.hpp"
#include "Platform/UI/Qt/testing/QtTestUi.hpp"
#include "Platform/UI/Qt/testing/X11Probe.hpp"
#include "Platform/UI/Qt/testing/X11TestSession.hpp"
#include "Platform/UI/Qt/testing/X11TestViews.hpp"

namespace zelvora::ui::qt {
namespace {

using testing::QtTestUi;
using testing::waitUntil;
using testing::X11Probe;
using testing::X11TestSession;
using testing::xid;

class DragDelegate final : public PinWindowDelegate {
 public:
  using PinWindowDelegate::PinWindowDelegate;
  std::vector<Point> moves;
  std::vector<Rect> otherPins;

  void perform(const PinID&, const PinAction&) override {}
  void didMoveTo(const PinID&, Point topLeft) override { moves.push_back(topLeft); }
  std::vector<Rect> framesOfOtherPins(const PinID&) override { return otherPins; }
};

PinSpec pinAt(Point topLeft) {
  PinSpec spec = zelvora::testing::capturePin();
  spec.display.setOrigin(topLeft);
  return spec;
}

TEST(X11PinDrag, APinLetGoJustAboveAnotherSnapsEightPointsAboveIt) {
  QtPointer pointer;
  QtTestUi ui{&pointer};
  X11Probe x{X11TestSession::get().display()};
  L10n l10n{std::nullopt, [] { return LanguageInputs{std::nullopt, std::vector<std::string>{"en"}, {}}; }, nullptr};
  desktop::testing::FakeNetworkPath networkPath;
  desktop::testing::FakePowerEvents power;
  PinUIRuntime runtime{*ui.context, networkPath, power};
  FrozenTimeFormat times{"UTC"};
  auto delegate = std::make_shared<DragDelegate>(ui.context->screens());
  const auto screens = ui.context->screens().screens();
  ASSERT_FALSE(screens.empty());
  const Rect s = screens.front().visibleFrame;

  // Both pins are 240 x 120. The other's top edge lies at s.minY + 320.
  const PinWindowController::Services services{*ui.context, l10n, runtime, times};
  auto other = PinWindowController::make(services, pinAt({s.minX() + 300, s.minY() + 320}), delegate, std::nullopt,
                                         nullptr);
  auto pin = PinWindowController::make(services, pinAt({s.minX() + 700, s.minY() + 620}), delegate, std::nullopt,
                                       nullptr);
  ui.env.runUntilIdle();
  delegate->otherPins = {other->frame()};
  const xcb_window_t pinWindow = xid(ui, *pin->panel());
  ASSERT_TRUE(waitUntil([&] { return x.isViewable(pinWindow) && x.isViewable(xid(ui, *other->panel())); }));

  // Pressed 120 pt right of and 60 pt above the pin's lower-left corner; carried in steps to where
  // its bottom edge would be 5 pt above the other's top, 40 pt to the right of it.
  const Rect start = pin->frame();
  const Point grip{start.minX() + 120, start.minY() + 60};
  const Point drop{s.minX() + 340 + 120, s.minY() + 325 + 60};
  const QPoint from = ui.backend.mapper().toQt(grip).value();
  x.press(from.x(), from.y(), 1);
  constexpr int steps = 8;
  for (int step = 1; step <= steps; ++step) {
    const double t = double(step) / steps;
    const Point at{grip.x + t * (drop.x - grip.x), grip.y + t * (drop.y - grip.y)};
    const QPoint onScreen = ui.backend.mapper().toQt(at).value();
    x.moveTo(onScreen.x(), onScreen.y());
    // The pin follows, give or take the pull of a snap.
    const Point proposed{at.x - 120, at.y - 60};
    ASSERT_TRUE(waitUntil([&] {
      ui.env.runUntilIdle();
      const Point origin = pin->frame().origin;
      return std::abs(origin.x - proposed.x) <= 8 && std::abs(origin.y - proposed.y) <= 8;
    })) << "step " << step;
  }

  const Rect snapped{s.minX() + 340, s.minY() + 328, 240, 120};
  const QRect expected = ui.backend.mapper().toQt(snapped).value();
  EXPECT_TRUE(waitUntil([&] {
    ui.env.runUntilIdle();
    return x.geometry(pinWindow) == expected;
  })) << "8 pt above the other pin, read back from X";
  const auto& guides = runtime.snapGuides().panel();
  ASSERT_NE(guides, nullptr);
  EXPECT_TRUE(waitUntil([&] { return x.isViewable(xid(ui, *guides)); })) << "the guides show while the pin is held";

  x.release(1);
  EXPECT_TRUE(waitUntil([&] {
    ui.env.runUntilIdle();
    return !x.isViewable(xid(ui, *guides));
  })) << "the guides go with the release";
  ASSERT_TRUE(waitUntil([&] { return !delegate->moves.empty(); }));
  EXPECT_EQ(delegate->moves, (std::vector<Point>{Point{snapped.minX(), snapped.maxY()}}));
  EXPECT_EQ(x.geometry(pinWindow), expected);

  pin->close();
  other->close();
  ui.env.runUntilIdle();
}

}  // namespace
}  // namespace zelvora::ui::qt
