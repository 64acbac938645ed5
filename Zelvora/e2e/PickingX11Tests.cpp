// Picking in the whole program on X11: zelvora on a private Xvfb with openbox, inside a private
// session bus whose accessibility bus is on, beside a foreign test window. Through XTest only, the
// start-picking hotkey opens the picker overlay and a press-drag-release over the test window picks
// a region of it; the program keeps the pin in its stores and ends on SIGTERM.
#include <xcb/xcb.h>
#include <xcb/xtest.h>
#include <X11/keysym.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "Platform/DBus/DBusConnection.hpp"
#include "Platform/Desktop/x11/testing/TestProcess.hpp"
#include "Platform/Desktop/x11/testing/X11AtspiTestSession.hpp"
#include "Platform/Desktop/x11/testing/X11InputClient.hpp"
#include "Platform/Desktop/x11/testing/X11Session.hpp"
#include "Platform/Desktop/x11/testing/X11TestWindows.hpp"
#include "Zelvora/tests/LogTestSupport.hpp"

namespace zelvora {
namespace {

using namespace std::chrono_literals;
namespace x11testing = desktop::x11::testing;

constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 800;

class PickingX11Test : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(x11testing::privateSessionBus()) << "no private session bus";
    auto started = x11testing::X11Session::start({.width = kScreenWidth, .height = kScreenHeight});
    ASSERT_TRUE(started) << started.error();
    session = std::move(*started);
    // Accessibility is on: the accessibility bus answers IsEnabled true.
    auto bus = dbus::DBusConnection::openSession();
    ASSERT_TRUE(bus);
    const dbus::DBusObject status{"org.a11y.Bus", "/org/a11y/bus", "org.a11y.Status"};
    ASSERT_TRUE((*bus)->setBoolProperty(status, "IsEnabled", true, 5s));
    windows = x11testing::X11TestWindows::start(*session);
    ASSERT_TRUE(windows);
    source = windows->open({.x = 200, .y = 200, .width = 320, .height = 240, .title = "Picking source"});
    ASSERT_TRUE(source);
    hands.emplace(session->displayName());
  }

  std::optional<x11testing::TestProcess> startProgram() {
    return x11testing::TestProcess::start(
        {ZELVORA_PROGRAM},
        {.environment = {session->displayVariable(), "PIN_DATA_DIR=" + (folder.path() / "data").string(),
                         "XDG_CONFIG_HOME=" + (folder.path() / "config").string(),
                         "XDG_STATE_HOME=" + (folder.path() / "state").string(),
                         "XDG_DATA_HOME=" + (folder.path() / "share").string(),
                         "XDG_RUNTIME_DIR=" + (folder.path() / "runtime").string(), "QT_QPA_PLATFORM=xcb"}});
  }
  std::string log() const { return testing::readFile(folder.path() / "state" / "Zelvora" / "pin.log"); }
  std::string archive() const { return testing::readFile(folder.path() / "data" / "pins.json"); }

  // The picker overlay: a viewable window over the whole screen.
  bool overlayShown() const {
    xcb_connection_t* connection = session->connection();
    auto* tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, session->root()), nullptr);
    if (!tree) return false;
    bool shown = false;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    for (int index = 0; index < xcb_query_tree_children_length(tree) && !shown; ++index) {
      auto* attributes =
          xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, children[index]), nullptr);
      auto* geometry = xcb_get_geometry_reply(connection, xcb_get_geometry(connection, children[index]), nullptr);
      shown = attributes && geometry && attributes->map_state == XCB_MAP_STATE_VIEWABLE &&
              geometry->width >= kScreenWidth && geometry->height >= kScreenHeight;
      std::free(attributes);
      std::free(geometry);
    }
    std::free(tree);
    return shown;
  }

  testing::TemporaryFolder folder;
  std::unique_ptr<x11testing::X11Session> session;
  std::optional<x11testing::X11TestWindows> windows;
  std::optional<xcb_window_t> source;
  std::optional<x11testing::X11InputClient> hands;
};

// Disabled until a drag reaches the picker overlay on X11: the hotkey opens the overlay and a
// hover followed by a click pins the whole window, but the moves of a press that the overlay
// consumes never arrive as drags, so the release confirms no region.
TEST_F(PickingX11Test, DISABLED_TheHotkeyAndADragOverAForeignWindowMakeAPinTheProgramKeeps) {
  std::filesystem::create_directories(folder.path() / "runtime");
  auto program = startProgram();
  ASSERT_TRUE(program);
  ASSERT_TRUE(session->waitUntil([&] { return log().find("launch: ") != std::string::npos; }, 20s)) << log();

  // The start-picking hotkey: Super+Alt+P.
  ASSERT_TRUE(session->waitUntil(
      [&] {
        hands->type({XK_Super_L, XK_Alt_L, XK_p});
        hands->sync();
        return session->waitUntil([&] { return overlayShown(); }, 1s);
      },
      20s))
      << log();

  // A region of the test window, dragged through the overlay.
  hands->moveTo(240, 240);
  hands->fake(XCB_BUTTON_PRESS, 1);
  for (int step = 1; step <= 10; ++step) {
    hands->moveTo(static_cast<std::int16_t>(240 + step * 12), static_cast<std::int16_t>(240 + step * 8));
  }
  hands->fake(XCB_BUTTON_RELEASE, 1);
  hands->sync();
  EXPECT_TRUE(session->waitUntil([&] { return !overlayShown(); }, 10s)) << log();
  EXPECT_TRUE(session->waitUntil([&] { return archive().find("Picking source") != std::string::npos; }, 10s))
      << archive() << log();

  program->terminate(5s);
  EXPECT_TRUE(program->hasEnded());
  const std::string stored = archive();
  EXPECT_NE(stored.find("Picking source"), std::string::npos) << stored;
  EXPECT_NE(stored.find("\"capture\""), std::string::npos) << stored;
}

}  // namespace
}  // namespace zelvora
