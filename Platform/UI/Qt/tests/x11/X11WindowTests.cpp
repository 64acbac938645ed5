// Under Xvfb and openbox: the window-flag table holds on real windows, a non-activating show
// leaves the active window alone, ignoring the mouse lets clicks through without unmapping, the
// stacking order follows the model, a child follows its parent, and the status item becomes a
// tray icon under a tray host or the fallback button panel without one.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QToolButton>
#include <QWindow>

#include "Platform/UI/Model/Layer.hpp"
#include "Platform/UI/Qt/QtStatusArea.hpp"
#include "Platform/UI/Qt/testing/QtTestUi.hpp"
#include "Platform/UI/Qt/testing/X11Probe.hpp"
#include "Platform/UI/Qt/testing/X11TestViews.hpp"
#include "Platform/UI/Qt/testing/X11TestSession.hpp"

namespace zelvora::ui::qt {
namespace {

using testing::QtTestUi;
using testing::waitUntil;
using testing::xid;
using testing::X11Probe;
using testing::X11TestSession;

WindowStyle panel(KeyPolicy key) { return WindowStyle{.nonActivating = true, .keyPolicy = key}; }

std::shared_ptr<View> filled(QtTestUi& ui, Size size) { return testing::filledView(ui, size, Color{0.2, 0.4, 0.8, 1}); }

bool contains(const std::vector<std::string>& list, const std::string& value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

TEST(X11Windows, TheFlagTableHoldsOnRealWindows) {
  QtTestUi ui;
  X11Probe x(X11TestSession::get().display());
  auto hud = ui.show({100, 500, 200, 40}, panel(KeyPolicy::never), WindowLevel::floating, filled(ui, {200, 40}));
  auto pin = ui.show({100, 300, 200, 100}, panel(KeyPolicy::panel), WindowLevel::normal, filled(ui, {200, 100}));
  auto picker = ui.context->windows().makeWindow({0, 0, 300, 300}, panel(KeyPolicy::never));
  picker->setLevel(WindowLevel::screenSaver);
  picker->setIgnoresMouseEvents(true);
  picker->setContentView(filled(ui, {300, 300}));
  picker->orderFrontRegardless();
  auto manager = ui.show({400, 200, 300, 200}, WindowStyle{.titled = true, .closable = true, .resizable = true},
                         WindowLevel::normal, filled(ui, {300, 200}));

  ASSERT_TRUE(waitUntil([&] { return x.isViewable(xid(ui, *hud)) && x.hasState(xid(ui, *hud), "_NET_WM_STATE_ABOVE"); }));
  EXPECT_TRUE(contains(x.atomList(xid(ui, *hud), "_NET_WM_WINDOW_TYPE"), "_NET_WM_WINDOW_TYPE_UTILITY"));
  EXPECT_EQ(x.inputHint(xid(ui, *hud)), std::optional<bool>(false));

  ASSERT_TRUE(waitUntil([&] { return x.isViewable(xid(ui, *pin)); }));
  EXPECT_TRUE(contains(x.atomList(xid(ui, *pin), "_NET_WM_WINDOW_TYPE"), "_NET_WM_WINDOW_TYPE_UTILITY"));
  EXPECT_FALSE(x.hasState(xid(ui, *pin), "_NET_WM_STATE_ABOVE"));
  EXPECT_NE(x.inputHint(xid(ui, *pin)), std::optional<bool>(false));

  ASSERT_TRUE(waitUntil([&] { return x.isViewable(xid(ui, *picker)); }));
  EXPECT_TRUE(x.isOverrideRedirect(xid(ui, *picker)));
  EXPECT_FALSE(x.isOverrideRedirect(xid(ui, *pin)));

  ASSERT_TRUE(waitUntil([&] { return x.isViewable(xid(ui, *manager)); }));
  EXPECT_TRUE(contains(x.atomList(xid(ui, *manager), "_NET_WM_WINDOW_TYPE"), "_NET_WM_WINDOW_TYPE_NORMAL"));
  EXPECT_FALSE(x.hasState(xid(ui, *manager), "_NET_WM_STATE_ABOVE"));

  // Keep on top at run time: the same window, still mapped, now above.
  const auto pinWindow = xid(ui, *pin);
  pin->setLevel(WindowLevel::floating);
  EXPECT_TRUE(waitUntil([&] { return x.hasState(pinWindow, "_NET_WM_STATE_ABOVE"); }));
  EXPECT_EQ(xid(ui, *pin), pinWindow);
  EXPECT_TRUE(x.isViewable(pinWindow));
}

TEST(X11Windows, ANonActivatingShowLeavesTheActiveWindowAlone) {
  QtTestUi ui;
  X11Probe x(X11TestSession::get().display());
  auto manager = ui.show({400, 200, 300, 200}, WindowStyle{.titled = true, .closable = true}, WindowLevel::normal,
                         filled(ui, {300, 200}));
  // The window manager ignores an activation request for a window it has not taken in yet, which a
  // busy machine makes likely: wait for the mapping, and ask again until it is active.
  ASSERT_TRUE(waitUntil([&] { return x.isViewable(xid(ui, *manager)); }));
  ASSERT_TRUE(waitUntil([&] {
    if (x.activeWindow() == xid(ui, *manager)) return true;
    ui.host(*manager).windowHandle()->requestActivate();
    return false;
  }));

  auto hud = ui.show({100, 500, 200, 40}, panel(KeyPolicy::never), WindowLevel::floating, filled(ui, {200, 40}));
  ASSERT_TRUE(waitUntil([&] { return x.isViewable(xid(ui, *hud)) && x.hasState(xid(ui, *hud), "_NET_WM_STATE_ABOVE"); }));
  // The window manager has dealt with the new window; the active one is still the manager.
  EXPECT_EQ(x.activeWindow(), xid(ui, *manager));
}

TEST(X11Windows, IgnoringTheMouseLetsAClickThroughWithoutUnmapping) {
  QtTestUi ui;
  X11Probe x(X11TestSession::get().display());
  auto below = ui.show({100, 300, 300, 200}, panel(KeyPolicy::panel), WindowLevel::normal, filled(ui, {300, 200}));
  auto above = ui.show({150, 350, 200, 100}, panel(KeyPolicy::never), WindowLevel::floating, filled(ui, {200, 100}));
  ASSERT_TRUE(waitUntil([&] { return x.isViewable(xid(ui, *below)) && x.isViewable(xid(ui, *above)); }));
  testing::PressCounter belowPresses;
  testing::PressCounter abovePresses;
  ui.host(*below).installEventFilter(&belowPresses);
  ui.host(*above).installEventFilter(&abovePresses);
  const QPoint middle = ui.backend.mapper().toQt(Rect{150, 350, 200, 100}).value().center();

  x.click(middle.x(), middle.y());
  ASSERT_TRUE(waitUntil([&] { return abovePresses.presses == 1; }));
  EXPECT_EQ(belowPresses.presses, 0);
  EXPECT_EQ(x.topLevelUnderPointer(), x.topLevelOf(xid(ui, *above)));

  const auto aboveWindow = xid(ui, *above);
  above->setIgnoresMouseEvents(true);
  ASSERT_TRUE(waitUntil([&] { return testing::isTransparentForInput(ui, *above); }));
  QCoreApplication::processEvents();
  EXPECT_TRUE(x.isViewable(aboveWindow));
  EXPECT_EQ(xid(ui, *above), aboveWindow);
  // Where the server now sends a click there: the window below (its window-manager frame).
  x.click(middle.x(), middle.y());
  EXPECT_TRUE(waitUntil([&] { return x.topLevelUnderPointer() == x.topLevelOf(xid(ui, *below)); }));
  QCoreApplication::processEvents();
  EXPECT_EQ(abovePresses.presses, 1);
}

TEST(X11Windows, TheStackingListFollowsTheModelAfterEveryReorder) {
  QtTestUi ui;
  X11Probe x(X11TestSession::get().display());
  auto a = ui.show({100, 300, 200, 100}, panel(KeyPolicy::panel), WindowLevel::normal, filled(ui, {200, 100}));
  auto b = ui.show({150, 320, 200, 100}, panel(KeyPolicy::panel), WindowLevel::normal, filled(ui, {200, 100}));
  auto top = ui.show({200, 340, 200, 100}, panel(KeyPolicy::never), WindowLevel::floating, filled(ui, {200, 100}));
  auto c = ui.show({250, 360, 200, 100}, panel(KeyPolicy::panel), WindowLevel::normal, filled(ui, {200, 100}));

  auto ours = [&] {
    std::vector<xcb_window_t> order;
    for (const auto window : x.stacking()) {
      for (const auto& w : {a, b, c, top}) {
        if (xid(ui, *w) == window) order.push_back(window);
      }
    }
    return order;
  };
  auto model = [&] {
    std::vector<xcb_window_t> order;
    for (const auto& w : ui.context->windows().orderedWindows()) order.push_back(xid(ui, *w));
    return order;
  };
  const std::vector<std::function<void()>> reorders = {
      [] {}, [&] { a->orderFront(); }, [&] { c->orderBack(); }, [&] { b->orderFrontRegardless(); },
      [&] { top->orderBack(); }};
  for (std::size_t step = 0; step < reorders.size(); ++step) {
    reorders[step]();
    ui.env.runUntilIdle();
    EXPECT_TRUE(waitUntil([&] { return ours() == model(); })) << "after reorder " << step;
  }
}

TEST(X11Windows, AChildWindowFollowsItsParent) {
  QtTestUi ui;
  X11Probe x(X11TestSession::get().display());
  auto parent = ui.show({100, 300, 300, 200}, panel(KeyPolicy::panel), WindowLevel::normal, filled(ui, {300, 200}));
  auto child = ui.show({110, 310, 60, 20}, panel(KeyPolicy::never), WindowLevel::normal, filled(ui, {60, 20}));
  parent->addChildWindow(child);
  ui.env.runUntilIdle();
  parent->setFrameOrigin({400, 250});
  ui.env.runUntilIdle();
  const QRect expected = ui.backend.mapper().toQt(child->frame()).value();
  EXPECT_EQ(child->frame().origin, (Point{410, 260}));
  EXPECT_TRUE(waitUntil([&] { return x.geometry(xid(ui, *child)) == expected; })) << x.geometry(xid(ui, *child)).x();
}

TEST(X11Windows, TheRepaintTickMovesTheRealWindowOnlyWhileItAnimates) {
  using namespace std::chrono_literals;
  QtTestUi ui;
  X11Probe x(X11TestSession::get().display());
  auto window = ui.show({100, 300, 100, 100}, panel(KeyPolicy::panel), WindowLevel::normal, filled(ui, {100, 100}));
  ASSERT_TRUE(waitUntil([&] { return x.isViewable(xid(ui, *window)); }));
  EXPECT_FALSE(ui.backend.isRepaintTicking());

  window->animateFrame({300, 300, 100, 100}, 200ms, CubicBezier{0, 0, 1, 1});
  EXPECT_TRUE(ui.backend.isRepaintTicking());
  ui.env.advance(100ms);
  // Halfway on the project clock: the tick puts the real window at the in-flight frame.
  const QRect halfway = ui.backend.mapper().toQt(window->frame()).value();
  EXPECT_EQ(halfway, ui.backend.mapper().toQt(Rect{200, 300, 100, 100}).value());
  EXPECT_TRUE(waitUntil([&] { return x.geometry(xid(ui, *window)) == halfway; }));
  EXPECT_TRUE(ui.backend.isRepaintTicking());

  ui.env.advance(150ms);
  EXPECT_FALSE(ui.backend.isRepaintTicking());
  const QRect end = ui.backend.mapper().toQt(Rect{300, 300, 100, 100}).value();
  EXPECT_TRUE(waitUntil([&] { return x.geometry(xid(ui, *window)) == end; }));
}

TEST(X11StatusItem, AFallbackPanelWithoutATrayHostAndATrayIconUnderOne) {
  QtTestUi ui;
  X11Probe x(X11TestSession::get().display());
  auto item = ui.context->makeStatusItem();
  item->setAccessibilityTitle("Zelvora");
  item->setImage("pin");
  auto& area = ui.backend.statusArea();
  ASSERT_EQ(area.presentation(), QtStatusArea::Presentation::fallbackButton);
  EXPECT_FALSE(item->isHostedBySystem());
  QToolButton* button = area.fallbackButton();
  ASSERT_TRUE(waitUntil([&] { return x.isViewable(static_cast<xcb_window_t>(button->winId())); }));
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  EXPECT_EQ(button->size(), QSize(28, 28));
  // Where the server shows it (the window manager may report a first placement of its own before
  // it honours the position, and Qt's own record can lag behind a reparenting).
  const auto buttonWindow = static_cast<xcb_window_t>(button->winId());
  EXPECT_TRUE(waitUntil([&] {
    const QRect shown = x.geometry(buttonWindow);
    return shown.right() == screen.right() && shown.top() == screen.top();
  })) << x.geometry(buttonWindow).right() << ", " << x.geometry(buttonWindow).top() << " (Qt: "
      << button->geometry().right() << ", " << button->geometry().top() << ")";

  ASSERT_TRUE(X11TestSession::get().startTrayHost());
  ASSERT_TRUE(waitUntil([] { return QSystemTrayIcon::isSystemTrayAvailable(); }));
  item->setImage("pin.fill");
  EXPECT_EQ(area.presentation(), QtStatusArea::Presentation::trayIcon);
  EXPECT_TRUE(item->isHostedBySystem());
  // Embedded: the icon's window is mapped inside the tray host, not a window the manager frames.
  EXPECT_TRUE(waitUntil([&] {
    const auto icon = testing::trayIconWindow();
    if (icon == XCB_WINDOW_NONE || !x.isViewable(icon)) return false;
    const auto clients = x.clientList();
    return x.parent(icon) != x.root() && std::find(clients.begin(), clients.end(), icon) == clients.end();
  }));
  X11TestSession::get().stopTrayHost();
}

}  // namespace
}  // namespace zelvora::ui::qt
