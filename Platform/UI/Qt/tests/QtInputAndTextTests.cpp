// Offscreen: Qt's keys reach the model as the stored key codes, clicks arrive at the model's
// screen location; the coordinate flip round-trips with a primary screen away from (0, 0); CJK
// text measures wider than Latin; the repaint tick runs only while something animates.
#include <gtest/gtest.h>

#include <QNativeGestureEvent>
#include <QWheelEvent>
#include <limits>
#include <QtTest/QTest>

#include "Platform/UI/Model/Layer.hpp"
#include "Platform/UI/Qt/QtCoordinateMapper.hpp"
#include "Platform/UI/Qt/QtKeyMap.hpp"
#include "Platform/UI/Qt/testing/QtTestUi.hpp"

namespace zelvora::ui::qt {
namespace {

using namespace std::chrono_literals;
using testing::QtTestUi;

WindowStyle keyablePanel() { return WindowStyle{.nonActivating = true, .keyPolicy = KeyPolicy::panel}; }

// A shown 200 x 100 window at (100, 100) and the model events of `types` that reach it, swallowed.
struct WatchedWindow {
  WatchedWindow(QtTestUi& ui, EventMask types)
      : window(ui.show({100, 100, 200, 100}, keyablePanel(), 0, std::make_shared<View>(Rect{0, 0, 200, 100}))),
        host(ui.host(*window)),
        monitor(ui.context->events().addLocalMonitor(types, [this](const Event& event) {
          seen.push_back(event);
          return MonitorAnswer::swallow();
        })) {}

  std::shared_ptr<Window> window;
  QtWindowHost& host;
  std::vector<Event> seen;
  Registration monitor;
};

TEST(QtInput, KeysReachTheModelAsStoredKeyCodes) {
  struct Case {
    Qt::Key key;
    std::uint16_t code;
  };
  const Case cases[] = {{Qt::Key_Escape, 53}, {Qt::Key_Up, 126},     {Qt::Key_Down, 125},
                        {Qt::Key_Backspace, 51}, {Qt::Key_Delete, 117}, {Qt::Key_P, 35}};
  QtTestUi ui;
  WatchedWindow watched(ui, eventMask(EventType::keyDown));
  auto& seen = watched.seen;
  for (const auto& c : cases) {
    seen.clear();
    QTest::keyClick(&watched.host, c.key, Qt::ShiftModifier);
    ASSERT_EQ(seen.size(), 1u) << c.code;
    EXPECT_EQ(seen.front().keyCode, c.code);
    EXPECT_EQ(seen.front().modifierFlags, ModifierFlag::shift);
  }
  // A key of no stored code is left to Qt.
  EXPECT_FALSE(keyCodeForQtKey(Qt::Key_Eacute));
}

TEST(QtInput, AClickArrivesAtItsModelScreenLocation) {
  QtTestUi ui;
  WatchedWindow watched(ui, eventMask(EventType::leftMouseDown));
  auto& seen = watched.seen;
  // 10 px right of the left edge, 20 px below the top edge: y up, that is 80 above the bottom.
  QTest::mouseClick(&watched.host, Qt::LeftButton, {}, QPoint(10, 20));
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_DOUBLE_EQ(seen.front().locationInScreen.x, 110);
  EXPECT_DOUBLE_EQ(seen.front().locationInScreen.y, 180);
  EXPECT_EQ(seen.front().clickCount, 1);
}

TEST(QtInput, WheelStepsGetTheScrollPhasesX11DoesNotReport) {
  QtTestUi ui;
  WatchedWindow watched(ui, eventMask(EventType::scrollWheel));
  auto& seen = watched.seen;
  auto& host = watched.host;
  for (int step = 0; step < 2; ++step) {
    const QPointF inside(20, 20);
    QWheelEvent wheel(inside, host.mapToGlobal(inside), QPoint(0, 6), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&host, &wheel);
  }
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].phase, EventPhase::began);
  EXPECT_EQ(seen[1].phase, EventPhase::changed);
  EXPECT_TRUE(seen[0].hasPreciseScrollingDeltas);
  EXPECT_DOUBLE_EQ(seen[0].scrollingDeltaY, 6);
}

TEST(QtInput, APinchReachesTheModelAsMagnifyEventsWithTheirPhases) {
  QtTestUi ui;
  WatchedWindow watched(ui, eventMask(EventType::magnify));
  auto& seen = watched.seen;
  auto& host = watched.host;
  const QPointF local(50, 40);
  const QPointF global = host.mapToGlobal(local);
  const std::pair<Qt::NativeGestureType, double> steps[] = {
      {Qt::BeginNativeGesture, 0}, {Qt::ZoomNativeGesture, 0.25}, {Qt::ZoomNativeGesture, -0.1}, {Qt::EndNativeGesture, 0}};
  for (const auto& [type, value] : steps) {
    QNativeGestureEvent gesture(type, QPointingDevice::primaryPointingDevice(), 2, local, local, global, value, QPointF());
    QCoreApplication::sendEvent(&host, &gesture);
  }
  ASSERT_EQ(seen.size(), 4u);
  const EventPhase phases[] = {EventPhase::began, EventPhase::changed, EventPhase::changed, EventPhase::ended};
  for (std::size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i].type, EventType::magnify) << i;
    EXPECT_EQ(seen[i].phase, phases[i]) << i;
    EXPECT_DOUBLE_EQ(seen[i].magnification, steps[i].second) << i;
  }
  // The global point, in the model's coordinates (y up).
  EXPECT_EQ(seen[1].locationInScreen, ui.backend.mapper().fromQt(global));
}

// Counts what the model tells a window's delegate about minimising.
struct MiniaturizeCounter : WindowDelegate {
  void windowDidMiniaturize(Window&) override { ++miniaturized; }
  void windowDidDeminiaturize(Window&) override { ++deminiaturized; }
  int miniaturized = 0;
  int deminiaturized = 0;
};

TEST(QtWindows, MinimisingByTheWindowManagerOrTheModelIconifiesAndBothSidesAgree) {
  QtTestUi ui;
  auto window = ui.show({100, 100, 200, 100}, WindowStyle{}, 0, std::make_shared<View>(Rect{0, 0, 200, 100}));
  auto counter = std::make_shared<MiniaturizeCounter>();
  window->setDelegate(counter);
  QtWindowHost& host = ui.host(*window);

  // The window manager minimises it (its taskbar entry): the model follows and tells once.
  host.showMinimized();
  QCoreApplication::processEvents();
  EXPECT_TRUE(window->isMiniaturized());
  EXPECT_FALSE(window->isVisible());
  EXPECT_EQ(counter->miniaturized, 1);
  // Restored from the taskbar: visible again in the model.
  host.showNormal();
  QCoreApplication::processEvents();
  EXPECT_FALSE(window->isMiniaturized());
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(counter->deminiaturized, 1);

  // The model minimises it: the window is iconified, not unmapped, so the taskbar keeps it.
  window->miniaturize();
  ui.env.runUntilIdle();
  QCoreApplication::processEvents();
  EXPECT_TRUE(host.isMinimized());
  EXPECT_TRUE(host.isVisible());
  EXPECT_EQ(counter->miniaturized, 2);
  window->deminiaturize();
  ui.env.runUntilIdle();
  QCoreApplication::processEvents();
  EXPECT_FALSE(host.isMinimized());
  EXPECT_EQ(counter->deminiaturized, 2);
}

TEST(QtCoordinates, TheFlipRoundTripsWithThePrimaryScreenAwayFromTheOrigin) {
  struct Case {
    QRect primary;
    Rect frame;
    QRect qt;
  };
  const Case cases[] = {
      {QRect(0, 0, 1440, 900), {100, 100, 300, 200}, QRect(100, 600, 300, 200)},
      {QRect(1920, 200, 1280, 1024), {0, 0, 100, 50}, QRect(1920, 1174, 100, 50)},
      // Left of and above the primary screen: negative model x, y above its height.
      {QRect(1920, 200, 1280, 1024), {-1920, 1024, 1920, 100}, QRect(0, 100, 1920, 100)},
      // Each edge rounds on its own, half away from zero: 10.5 to 11, 111.25 to 111; 879.5 to 880.
      {QRect(0, 0, 1440, 900), {10.5, 20.5, 100.75, 50.5}, QRect(11, 829, 100, 51)},
  };
  for (const auto& c : cases) {
    const QtCoordinateMapper mapper(c.primary);
    EXPECT_EQ(mapper.toQt(c.frame), c.qt);
    const Rect back = mapper.fromQt(c.qt);
    EXPECT_EQ(mapper.toQt(back), c.qt);
    if (c.frame.origin.x == std::floor(c.frame.origin.x)) {
      EXPECT_EQ(back, c.frame);
    }
    const Point corner = mapper.fromQt(QPointF(c.qt.x(), c.qt.y() + c.qt.height()));
    EXPECT_DOUBLE_EQ(corner.x, back.origin.x);
    EXPECT_DOUBLE_EQ(corner.y, back.origin.y);
  }
}

TEST(QtCoordinates, EdgesStayInsideX11sSixteenBitSpaceAndNonFiniteValuesHaveNoPlace) {
  const QtCoordinateMapper mapper(QRect(0, 0, 1440, 900));
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  constexpr double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* name;
    Rect frame;
    std::optional<QRect> qt;
  };
  const Case cases[] = {
      {"3e9 wide", {0, 0, 3e9, 100}, QRect(0, 800, 32767, 100)},
      {"1e20 everywhere", {-1e20, -1e20, 1e20, 1e20}, QRect(-32768, 900, 32768, 32767 - 900)},
      {"far left, 1e20 wide", {-1e20, 0, 2e20, 100}, QRect(-32768, 800, 65535, 100)},
      {"far above", {0, 1e9, 100, 100}, QRect(0, -32768, 100, 0)},
      {"NaN origin", {nan, 0, 100, 100}, std::nullopt},
      {"NaN height", {0, 0, 100, nan}, std::nullopt},
      {"infinite width", {0, 0, inf, 100}, std::nullopt},
      {"minus infinity", {-inf, 0, 100, 100}, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(mapper.toQt(c.frame), c.qt) << c.name;
  }
  EXPECT_EQ(mapper.toQt(Point{1e12, -1e12}), QPoint(32767, 32767));
  EXPECT_EQ(mapper.toQt(Point{nan, 0}), std::nullopt);
}

TEST(QtText, CjkTextMeasuresWiderThanLatinOfTheSameLength) {
  QtTestUi ui;
  const FontSpec font{.size = 13};
  const Size latin = ui.measurer.size("abcd", font);
  const Size cjk = ui.measurer.size("漢字漢字", font);
  EXPECT_GT(latin.width, 0);
  EXPECT_GT(cjk.width, latin.width);
  // Wrapped at a width, a long text takes more lines.
  const Size wrapped = ui.measurer.size("one two three four five six seven", font, 60.0);
  EXPECT_LE(wrapped.width, 60);
  EXPECT_GT(wrapped.height, latin.height);
}

TEST(QtRepaintTick, RunsOnlyWhileAWindowOrALayerAnimates) {
  QtTestUi ui;
  auto content = std::make_shared<View>(Rect{0, 0, 100, 100});
  auto layer = Layer::make(ui.context->compositor());
  layer->setFrame({0, 0, 100, 100});
  content->setLayer(layer);
  auto window = ui.show({100, 100, 100, 100}, keyablePanel(), 0, content);
  EXPECT_FALSE(ui.backend.isRepaintTicking());

  layer->add(Animation::basic(KeyPath::opacity, 0.0, 1.0, 0.3), "fade");
  ui.env.runUntilIdle();
  EXPECT_TRUE(ui.backend.isRepaintTicking());
  ui.env.advance(400ms);
  EXPECT_FALSE(layer->hasAnimations());
  EXPECT_FALSE(ui.backend.isRepaintTicking());

  window->animateFrame({300, 100, 100, 100}, 200ms, CubicBezier{0.25, 0.1, 0.25, 1});
  EXPECT_TRUE(ui.backend.isRepaintTicking());
  ui.env.advance(100ms);
  // The host follows the in-flight frame at each tick.
  QCoreApplication::processEvents();
  ui.env.advance(150ms);
  EXPECT_FALSE(ui.backend.isRepaintTicking());
  EXPECT_EQ(ui.host(*window).geometry(), ui.backend.mapper().toQt(Rect{300, 100, 100, 100}).value());
}

}  // namespace
}  // namespace zelvora::ui::qt
