// Picking in the whole program on X11: zelvora on a private Xvfb with openbox, inside a private
// session bus whose accessibility bus is on, beside a foreign test window of patterned pixels.
// Through XTest only (xdotool), the start-picking hotkey opens the picker overlay and a
// press-drag-release over the test window picks a region of it. One pin window then shows that
// region's pixels, read back from the screen, and follows the window when it redraws in another
// colour; SIGTERM ends the program with status 0, and started again with the same folders it shows
// the pin with the window's current pixels.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "Platform/DBus/DBusConnection.hpp"
#include "Platform/Desktop/x11/testing/TestProcess.hpp"
#include "Platform/Desktop/x11/testing/X11AtspiTestSession.hpp"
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
  // SIGTERM, then the program's exit status once it has ended (-1 when it did not end in 10 s or
  // ended by a signal).
  int endBySigterm(x11testing::TestProcess& program) const {
    ::kill(program.pid(), SIGTERM);
    int status = 0;
    bool ended = false;
    session->waitUntil([&] { return ended = ::waitpid(program.pid(), &status, WNOHANG) == program.pid(); }, 10s);
    if (!ended) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  static std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
  }
  std::string log() const { return testing::readFile(folder.path() / "state" / "Zelvora" / "pin.log"); }
  std::string archive() const { return testing::readFile(folder.path() / "data" / "pins.json"); }

  // The user's hands, through XTest.
  void user(std::vector<std::string> arguments) const {
    arguments.insert(arguments.begin(), "xdotool");
    EXPECT_EQ(session->tool(arguments).first, 0);
  }

  // The top-left corner of the client-list window of that size that is not the test window.
  std::optional<std::pair<int, int>> pinWindowPlace(int width, int height) const {
    const std::string list = session->tool({"xprop", "-root", "_NET_CLIENT_LIST"}).second;
    const auto hash = list.find('#');
    if (hash == std::string::npos) return std::nullopt;
    std::istringstream ids(list.substr(hash + 1));
    for (std::string id; std::getline(ids, id, ',');) {
      const std::string info = session->tool({"xwininfo", "-id", id}).second;
      const auto field = [&info](const std::string& name) {
        const auto at = info.find(name);
        return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + name.size());
      };
      if (info.find("\"Picking source\"") != std::string::npos) continue;
      if (field("Width: ") == width && field("Height: ") == height) {
        return std::pair{field("Absolute upper-left X: "), field("Absolute upper-left Y: ")};
      }
    }
    return std::nullopt;
  }

  // Whether most sampled points of the screen's area show what is asked: "pattern LEFT TOP" (the
  // test pattern from that window pixel on) or "colour R G B". Read through the system Python's GDK.
  bool shows(std::pair<int, int> place, int width, int height, const std::string& what) const {
    static const char* script = R"(
import sys, gi
gi.require_version("Gdk", "3.0")
from gi.repository import Gdk
x, y, w, h = (int(v) for v in sys.argv[1:5])
what = sys.argv[5:]
root = Gdk.get_default_root_window()
image = Gdk.pixbuf_get_from_window(root, x, y, w, h)
pixels, stride, channels = image.get_pixels(), image.get_rowstride(), image.get_n_channels()
def expected(px, py):
    if what[0] == "pattern":
        wx, wy = int(what[1]) + px, int(what[2]) + py
        return ((wx + 2 * wy) % 256, (wx ^ wy) % 256, (7 * wx + 3 * wy) % 256)
    return tuple(int(v) for v in what[1:4])
points = [(px, py) for py in range(8, h - 8, 9) for px in range(8, w - 8, 9)]
good = sum(1 for px, py in points
           if all(abs(pixels[py * stride + px * channels + i] - c) <= 2 for i, c in enumerate(expected(px, py))))
sys.exit(0 if good * 2 > len(points) else 1)
)";
    std::vector<std::string> argv{"/usr/bin/python3", "-c", script, std::to_string(place.first),
                                  std::to_string(place.second), std::to_string(width), std::to_string(height)};
    std::istringstream words(what);
    for (std::string word; words >> word;) argv.push_back(word);
    return session->tool(argv).first == 0;
  }

  // The picker overlay: a viewable window of the program over the whole screen.
  bool overlayShown() const {
    const auto [status, ids] = session->tool({"xdotool", "search", "--onlyvisible", "--class", "zelvora"});
    if (status != 0) return false;
    std::istringstream lines(ids);
    for (std::string id; std::getline(lines, id);) {
      const std::string geometry = session->tool({"xdotool", "getwindowgeometry", id}).second;
      if (geometry.find(std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight)) != std::string::npos) {
        return true;
      }
    }
    return false;
  }

  testing::TemporaryFolder folder;
  std::unique_ptr<x11testing::X11Session> session;
  std::optional<x11testing::X11TestWindows> windows;
  std::optional<xcb_window_t> source;
};

TEST_F(PickingX11Test, TheHotkeyAndADragOverAForeignWindowMakeARegionPinTheProgramKeeps) {
  std::filesystem::create_directories(folder.path() / "runtime");
  auto program = startProgram();
  ASSERT_TRUE(program);
  ASSERT_TRUE(session->waitUntil([&] { return log().find("launch: ") != std::string::npos; }, 20s)) << log();

  // The start-picking hotkey: Super+Alt+P, pressed again until the program has registered it.
  ASSERT_TRUE(session->waitUntil(
      [&] {
        user({"key", "super+alt+p"});
        return session->waitUntil([&] { return overlayShown(); }, 1s);
      },
      20s))
      << log();

  // A region of the test window, dragged through the overlay.
  user({"mousemove", "240", "240", "mousedown", "1"});
  for (int step = 1; step <= 10; ++step) {
    user({"mousemove", std::to_string(240 + step * 12), std::to_string(240 + step * 8)});
  }
  user({"mouseup", "1"});
  EXPECT_TRUE(session->waitUntil([&] { return !overlayShown(); }, 10s)) << log();
  EXPECT_TRUE(session->waitUntil([&] { return archive().find("Picking source") != std::string::npos; }, 10s))
      << archive() << log();

  // One pin window, 120 x 80, in the client list; it shows the picked region of the test window,
  // and follows it when the window redraws in another colour.
  std::optional<std::pair<int, int>> pin;
  ASSERT_TRUE(session->waitUntil([&] { return (pin = pinWindowPlace(120, 80)).has_value(); }, 10s)) << log();
  EXPECT_TRUE(session->waitUntil([&] { return shows(*pin, 120, 80, "pattern 39 20"); }, 10s));
  ASSERT_TRUE(windows->fill(*source, 0, 0, 320, 240, 0x00C040));
  EXPECT_TRUE(session->waitUntil([&] { return shows(*pin, 120, 80, "colour 0 192 64"); }, 10s));

  EXPECT_EQ(endBySigterm(*program), 0) << log();
  const std::string stored = archive();
  EXPECT_NE(stored.find("Picking source"), std::string::npos) << stored;
  EXPECT_NE(stored.find("\"capture\""), std::string::npos) << stored;
  EXPECT_NE(stored.find("\"fixedRegion\""), std::string::npos) << stored;

  // Started again with the same folders, the program reads the pin back and keeps it.
  program = startProgram();
  ASSERT_TRUE(program);
  EXPECT_TRUE(session->waitUntil([&] { return occurrences(log(), "launch: ") == 2; }, 20s)) << log();
  ASSERT_TRUE(session->waitUntil([&] { return (pin = pinWindowPlace(120, 80)).has_value(); }, 20s)) << log();
  EXPECT_TRUE(session->waitUntil([&] { return shows(*pin, 120, 80, "colour 0 192 64"); }, 10s));
  EXPECT_EQ(endBySigterm(*program), 0) << log();
  EXPECT_NE(archive().find("\"fixedRegion\""), std::string::npos);
}

}  // namespace
}  // namespace zelvora
