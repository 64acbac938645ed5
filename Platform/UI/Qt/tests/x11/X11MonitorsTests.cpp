// With two monitors and the primary one away from the root's origin on both axes: the screens the
// model gets from Qt agree with the X11 desktop's RandR monitors, windows land where the y-flip puts
// them and read back as the model placed them, a window the user moves is read back in the model's
// coordinates, and a click reaches the model at the point under the pointer.
#include <gtest/gtest.h>

#include <QScreen>
#include <QWindow>

#include "Platform/Desktop/x11/X11Desktop.hpp"
#include "Platform/UI/Model/Layer.hpp"
#include "Platform/UI/Qt/testing/QtTestUi.hpp"
#include "Platform/UI/Qt/tests/x11/X11MonitorsSession.hpp"
#include "Platform/UI/Qt/testing/X11Probe.hpp"
#include "Platform/UI/Qt/testing/X11TestViews.hpp"

namespace zelvora::ui::qt {
namespace {

using testing::QtTestUi;
using testing::waitUntil;
using testing::xid;
using testing::X11MonitorsSession;
using testing::X11Probe;

// The primary monitor's bottom edge in root coordinates: the model's y = 0.
constexpr int kFlipLine = X11MonitorsSession::kPrimary.y() + X11MonitorsSession::kPrimary.height();

std::shared_ptr<View> filled(QtTestUi& ui, Size size) { return testing::filledView(ui, size, Color{0.8, 0.3, 0.2, 1}); }

const WindowStyle kPanel{.nonActivating = true, .keyPolicy = KeyPolicy::panel};

std::string show(const QRect& r) {
  return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
         std::to_string(r.height());
}

TEST(X11Monitors, TheModelsScreensAreTheMonitorsPrimaryFirstAndAgreeWithTheDesktop) {
  ASSERT_EQ(QGuiApplication::screens().size(), 2) << "Qt did not take up the RandR monitors";
  ASSERT_EQ(QGuiApplication::primaryScreen()->geometry(), X11MonitorsSession::kPrimary);
  QtTestUi ui;
  const auto& screens = ui.context->screens().screens();
  ASSERT_EQ(screens.size(), 2u);
  // The primary monitor's bottom-left corner is the origin; the side monitor lies to its left and
  // reaches 232 points higher.
  EXPECT_EQ(screens[0].frame, (Rect{0, 0, 1024, 768}));
  EXPECT_EQ(screens[1].frame, (Rect{-1280, 0, 1280, 1000}));
  EXPECT_EQ(ui.context->screens().primaryHeight(), 768);

  // The X11 desktop reads the same monitors from RandR on its own.
  runtime::TestEnv env;
  const foundation::SystemLog log(false);
  auto desktop = desktop::x11::openX11Desktop(env, log, X11MonitorsSession::get().x11().displayName());
  ASSERT_TRUE(desktop) << desktop::x11::describe(desktop.error());
  const auto monitors = (*desktop)->screens();
  ASSERT_EQ(monitors.size(), screens.size());
  for (std::size_t index = 0; index < monitors.size(); ++index) EXPECT_EQ(monitors[index].frame, screens[index].frame);
  desktop->reset();
  env.runUntilIdle();
}

TEST(X11Monitors, WindowsLandWhereTheFlipPutsThemAndReadBackAsPlaced) {
  QtTestUi ui;
  X11Probe x(X11MonitorsSession::get().x11().displayName());
  struct Case {
    const char* what;
    Rect model;
    QRect root;
  };
  const Case cases[] = {
      {"the primary monitor's bottom-left corner", {0, 0, 200, 100}, {1280, 900, 200, 100}},
      {"inside the primary monitor", {300, 400, 240, 120}, {1580, 480, 240, 120}},
      {"the primary monitor's top-right corner", {824, 668, 200, 100}, {2104, 232, 200, 100}},
      {"the side monitor, above the primary's top edge", {-1200, 850, 300, 100}, {80, 50, 300, 100}},
      {"across both monitors", {-100, 200, 300, 150}, {1180, 650, 300, 150}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto window = ui.show(c.model, kPanel, WindowLevel::normal, filled(ui, c.model.size));
    const xcb_window_t id = xid(ui, *window);
    EXPECT_TRUE(waitUntil([&] { return x.isViewable(id) && x.geometry(id) == c.root; })) << show(x.geometry(id));
    // Back from where the X server has it: where the model placed it.
    EXPECT_EQ(ui.backend.mapper().fromQt(x.geometry(id)), c.model);
    EXPECT_EQ(window->frame(), c.model);
    window->close();
    ui.env.runUntilIdle();
  }
}

TEST(X11Monitors, AWindowTheUserMovesIsReadBackInTheModelsCoordinates) {
  QtTestUi ui;
  X11Probe x(X11MonitorsSession::get().x11().displayName());
  const WindowStyle titled{.titled = true, .closable = true, .resizable = true};
  auto window = ui.context->windows().makeWindow({100, 100, 300, 200}, titled);
  window->setContentView(filled(ui, {300, 200}));
  window->orderFrontRegardless();
  ui.env.runUntilIdle();
  const xcb_window_t id = xid(ui, *window);
  ASSERT_TRUE(waitUntil([&] { return x.isViewable(id); }));
  const QRect before = x.geometry(id);

  // The window manager moves it onto the side monitor, as a drag of its title bar would.
  auto& session = X11MonitorsSession::get().x11();
  ASSERT_EQ(session.tool({"xdotool", "windowmove", "--sync", std::to_string(id), "200", "120"}).first, 0);
  ASSERT_TRUE(waitUntil([&] { return x.geometry(id).topLeft() != before.topLeft(); }));
  // Where its contents now are, turned into the model's coordinates by hand.
  auto expected = [&] {
    const QRect now = x.geometry(id);
    return Rect{double(now.x() - X11MonitorsSession::kPrimary.x()), double(kFlipLine - now.bottom() - 1),
                double(now.width()), double(now.height())};
  };
  EXPECT_TRUE(waitUntil([&] { return window->contentRect(window->frame()) == expected(); }))
      << show(x.geometry(id));
  EXPECT_LT(window->frame().minX(), 0) << "the window is on the side monitor, left of the primary one";
}

TEST(X11Monitors, AClickReachesTheModelAtThePointUnderThePointer) {
  QtTestUi ui;
  X11Probe x(X11MonitorsSession::get().x11().displayName());
  std::vector<Point> presses;
  auto recorder = [&](const Event& event) {
    presses.push_back(event.locationInScreen);
    return MonitorAnswer::deliver();
  };
  auto monitor = ui.context->events().addLocalMonitor(eventMask(EventType::leftMouseDown), recorder);
  struct Case {
    const char* what;
    Rect model;
    QPoint click;  // root coordinates
    Point expected;
  };
  const Case cases[] = {
      {"on the primary monitor", {400, 300, 200, 100}, {1730, 640}, {450, 360}},
      {"on the side monitor above the primary's top", {-1000, 800, 200, 100}, {380, 120}, {-900, 880}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto window = ui.show(c.model, kPanel, WindowLevel::floating, filled(ui, c.model.size));
    ASSERT_TRUE(waitUntil([&] { return x.isViewable(xid(ui, *window)); }));
    presses.clear();
    x.click(c.click.x(), c.click.y());
    ASSERT_TRUE(waitUntil([&] { return !presses.empty(); }));
    EXPECT_EQ(presses.front(), c.expected);
    window->close();
    ui.env.runUntilIdle();
  }
}

}  // namespace
}  // namespace zelvora::ui::qt
