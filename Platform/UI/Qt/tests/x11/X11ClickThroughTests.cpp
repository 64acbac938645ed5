// Click-through pins and snap guides on a real X server (Xvfb with openbox): a click-through pin
// driven by the sampling monitor over the system's pointer lets an XTest click through to the window
// below, takes the mouse once Alt has been held over it for one sample, keeps it after Alt is let
// go and takes a click, and lets clicks through again once the pointer has left; its panel is never
// unmapped or made anew meanwhile. The snap guides show on the screen as 1-pt accent lines, and the
// undo-close toast its countdown bar.
#include <gtest/gtest.h>

#include <QWindow>

#include "PinUI/ClickThroughBadgeView.hpp"
#include "PinUI/ClickThroughMonitor.hpp"
#include "PinUI/PinColors.hpp"
#include "PinUI/SnapGuideOverlay.hpp"
#include "PinUI/SymbolSet.hpp"
#include "PinUI/UndoCloseToast.hpp"
#include "Platform/UI/Qt/QtSystemSources.hpp"
#include "Platform/UI/Qt/testing/PixelChecks.hpp"
#include "Platform/UI/Qt/testing/QtTestUi.hpp"
#include "Platform/UI/Qt/testing/X11Probe.hpp"
#include "Platform/UI/Qt/testing/X11TestSession.hpp"
#include "Platform/UI/Qt/testing/X11TestViews.hpp"

using namespace std::chrono_literals;

namespace zelvora::ui::qt {
namespace {

using testing::isTransparentForInput;
using testing::PressCounter;
using testing::QtTestUi;
using testing::waitUntil;
using testing::X11Probe;
using testing::X11TestSession;
using testing::xid;

constexpr std::uint32_t kLeftAlt = 0xffe9;

WindowStyle panel(KeyPolicy key) { return WindowStyle{.nonActivating = true, .keyPolicy = key}; }

// A click-through pin as its window drives it: each sample goes through its peek state, which sets
// the panel's mouse transparency and the badge.
struct ClickThroughPin {
  std::shared_ptr<Window> window;
  std::shared_ptr<ClickThroughBadgeView> badge;
  ClickThroughPeekState peek{.isEnabled = true};

  void hear(const ClickThroughSample& sample) {
    const bool inPin = window->frame().contains(sample.mouseLocation);
    const bool changed = peek.update({.optionHeld = sample.optionHeld,
                                      .pointerInPin = inPin,
                                      .pointerInPinOrToolbar = inPin,
                                      .mouseButtonPressed = sample.mouseButtonPressed});
    if (changed) window->setIgnoresMouseEvents(peek.ignoresMouseEvents());
    badge->update(peek.isEnabled, peek.isTemporarilyInteractive);
  }
};

struct OnX11 {
  OnX11() { ui.symbols.add(pinSymbolNames()); }
  Screen screen() {
    const auto screens = ui.context->screens().screens();
    EXPECT_FALSE(screens.empty());
    return screens.empty() ? Screen{} : screens.front();
  }
  QPoint onScreen(Point point) { return ui.backend.mapper().toQt(point).value(); }
  bool optionHeld() { return (pointer.modifierFlags() & ModifierFlag::option) != 0; }

  QtPointer pointer;
  QtTestUi ui{&pointer};
  X11Probe x{X11TestSession::get().display()};
  L10n l10n{std::nullopt, [] { return LanguageInputs{std::nullopt, std::vector<std::string>{"en"}, {}}; }, nullptr};
};

TEST(X11ClickThrough, AltOverAPinLetsItTakeAClickUntilThePointerLeaves) {
  OnX11 on;
  auto& ui = on.ui;
  auto& x = on.x;
  const Rect s = on.screen().frame;
  const Rect belowFrame{s.minX() + 100, s.minY() + 300, 300, 200};
  const Rect pinFrame{s.minX() + 150, s.minY() + 350, 200, 100};
  auto below = ui.show(belowFrame, panel(KeyPolicy::panel), WindowLevel::normal,
                       testing::filledView(ui, belowFrame.size, Color{0.2, 0.4, 0.8, 1}));
  auto content = testing::filledView(ui, pinFrame.size, Color{0.8, 0.4, 0.2, 1});
  content->setFlipped(true);
  auto pin = std::make_shared<ClickThroughPin>();
  pin->window = ui.show(pinFrame, panel(KeyPolicy::panel), WindowLevel::floating, content);
  pin->badge = ClickThroughBadgeView::make(*ui.context, on.l10n);
  content->addSubview(pin->badge);
  pin->badge->layoutIn(content->bounds());
  pin->window->setIgnoresMouseEvents(true);
  ui.env.runUntilIdle();
  const auto pinWindow = xid(ui, *pin->window);
  ASSERT_TRUE(waitUntil([&] { return x.isViewable(xid(ui, *below)) && x.isViewable(pinWindow); }));
  ASSERT_TRUE(waitUntil([&] { return isTransparentForInput(ui, *pin->window); }));

  auto monitor = ClickThroughMonitor::make(*ui.context);
  std::weak_ptr<ClickThroughPin> weakPin = pin;
  monitor->registerTarget(pin, [weakPin](const ClickThroughSample& sample) {
    if (auto target = weakPin.lock()) target->hear(sample);
  });
  PressCounter belowPresses;
  PressCounter pinPresses;
  ui.host(*below).installEventFilter(&belowPresses);
  ui.host(*pin->window).installEventFilter(&pinPresses);
  const QPoint middle = on.onScreen({pinFrame.midX(), pinFrame.midY()});
  const QPoint besidePin = on.onScreen({belowFrame.minX() + 20, belowFrame.minY() + 20});

  // The window manager reshapes the frame around the pin after it: a click is sent once the server
  // gives the pointer's input at the pin's middle to the window expected.
  const auto middleReaches = [&](const Window& window) {
    x.moveTo(middle.x(), middle.y());
    return waitUntil([&] { return x.topLevelUnderPointer() == x.topLevelOf(xid(ui, window)); });
  };

  ASSERT_TRUE(middleReaches(*below));
  x.click(middle.x(), middle.y());
  ASSERT_TRUE(waitUntil([&] { return belowPresses.presses == 1; })) << "a click-through pin lets the click through";
  EXPECT_EQ(pinPresses.presses, 0);

  ASSERT_TRUE(x.pressKey(kLeftAlt));
  ASSERT_TRUE(waitUntil([&] { return on.optionHeld(); }));
  ui.env.advance(ClickThroughMonitor::pollInterval);
  EXPECT_TRUE(pin->peek.isTemporarilyInteractive) << "one sample with Alt over the pin";
  EXPECT_FALSE(pin->badge->isHidden());
  EXPECT_TRUE(pin->badge->isTemporarilyInteractive());
  ASSERT_TRUE(waitUntil([&] { return !isTransparentForInput(ui, *pin->window); }));
  EXPECT_TRUE(x.isViewable(pinWindow));
  EXPECT_EQ(xid(ui, *pin->window), pinWindow) << "the same X window, never made anew";

  // Window managers take Alt and a click for themselves: the user lets Alt go first.
  ASSERT_TRUE(x.releaseKey(kLeftAlt));
  ASSERT_TRUE(waitUntil([&] { return !on.optionHeld(); }));
  ui.env.advance(ClickThroughMonitor::pollInterval);
  EXPECT_TRUE(pin->peek.isTemporarilyInteractive) << "still over the pin";
  ASSERT_TRUE(middleReaches(*pin->window));
  x.click(middle.x(), middle.y());
  ASSERT_TRUE(waitUntil([&] { return pinPresses.presses == 1; })) << "the pin takes the click";
  EXPECT_EQ(belowPresses.presses, 1);

  x.moveTo(besidePin.x(), besidePin.y());
  ASSERT_TRUE(waitUntil([&] { return !pinFrame.contains(on.pointer.mouseLocation()); }));
  ui.env.advance(ClickThroughMonitor::pollInterval);
  EXPECT_FALSE(pin->peek.isTemporarilyInteractive) << "the pointer left";
  EXPECT_FALSE(pin->badge->isTemporarilyInteractive());
  ASSERT_TRUE(waitUntil([&] { return isTransparentForInput(ui, *pin->window); }));
  EXPECT_TRUE(x.isViewable(pinWindow));
  EXPECT_EQ(xid(ui, *pin->window), pinWindow);
  ASSERT_TRUE(middleReaches(*below));
  x.click(middle.x(), middle.y());
  EXPECT_TRUE(waitUntil([&] { return belowPresses.presses == 2; })) << "clicks pass through again";
  EXPECT_EQ(pinPresses.presses, 1);
  monitor->unregister(pin.get());
}

TEST(X11SnapGuides, ShowAsOnePointAccentLinesOnTheScreen) {
  OnX11 on;
  on.x.setRootColour(Qt::black);
  const Rect s = on.screen().frame;
  using Axis = Snapping::Guide::Axis;
  SnapGuideOverlay overlay(*on.ui.context);
  overlay.show({{Axis::vertical, s.minX() + 200, {s.minY() + 100, s.minY() + 300}},
                {Axis::horizontal, s.minY() + 500, {s.minX() + 100, s.minX() + 400}}},
               s);
  on.ui.env.runUntilIdle();
  ASSERT_TRUE(waitUntil([&] { return on.x.isViewable(xid(on.ui, *overlay.panel())); }));
  const Color accent = PinNSColor::accent().resolved(on.ui.context->colorContext());
  const QPoint vertical = on.onScreen({s.minX() + 200, s.minY() + 200});
  const QPoint horizontal = on.onScreen({s.minX() + 250, s.minY() + 500});
  const auto showsAccent = [&](QPoint point) {
    return testing::isNear(on.x.screenPixel(point.x(), point.y()), accent, 40);
  };
  EXPECT_TRUE(waitUntil([&] { return showsAccent(vertical) && showsAccent(horizontal); }));
  // One pixel wide, and nothing of the panel elsewhere: the root shows beside the lines.
  for (const QPoint beside : {vertical + QPoint(1, 0), vertical - QPoint(1, 0), horizontal + QPoint(0, 1),
                              horizontal - QPoint(0, 1), horizontal + QPoint(200, 0)}) {
    EXPECT_EQ(on.x.screenPixel(beside.x(), beside.y()), QColor(Qt::black)) << beside.x() << ", " << beside.y();
  }
}

TEST(X11UndoToast, ShowsItsCountdownBarOnTheScreen) {
  OnX11 on;
  on.x.setRootColour(Qt::black);
  const Rect s = on.screen().frame;
  auto pin = on.ui.show({s.minX() + 100, s.minY() + 300, 300, 200}, panel(KeyPolicy::panel), WindowLevel::normal,
                        testing::filledView(on.ui, {300, 200}, Color{0.5, 0.5, 0.5, 1}));
  auto toast = UndoCloseToast::make(*on.ui.context, on.l10n);
  const Size size = toast->capsule()->preferredSize();
  const Rect capsule{s.minX() + 120, s.minY() + 520, size.width, size.height};
  toast->floating()->setContentFrame(capsule);
  toast->floating()->show(pin, HUDFloatingPanel::Pivot::bottom);
  on.ui.env.runUntilIdle();
  toast->capsule()->startCountdown(3);
  on.ui.env.advance(1500ms);
  ASSERT_TRUE(waitUntil([&] { return on.x.isViewable(xid(on.ui, *toast->floating()->panel())); }));

  const Color accent = PinNSColor::accent().resolved(on.ui.context->colorContext());
  // The bar's row, 2 pt above the capsule's bottom: full from 12 pt in to half its width, then gone.
  const double barWidth = size.width - 24;
  const auto pixel = [&](double x) {
    const QPoint at = on.onScreen({capsule.minX() + x, capsule.minY() + 2});
    return on.x.screenPixel(at.x(), at.y());
  };
  EXPECT_TRUE(waitUntil([&] { return testing::isNear(pixel(14), accent, 40); }));
  EXPECT_TRUE(testing::isNear(pixel(12 + barWidth / 2 - 3), accent, 40));
  EXPECT_FALSE(testing::isNear(pixel(12 + barWidth / 2 + 3), accent, 40)) << "run out";
}

}  // namespace
}  // namespace zelvora::ui::qt
