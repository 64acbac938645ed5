#include "Platform/UI/Qt/tests/x11/X11MonitorsSession.hpp"

namespace zelvora::ui::qt::testing {

namespace {

// xrandr's monitor geometry: width/mm x height/mm + x + y, at 96 dots an inch.
std::string monitorGeometry(const QRect& rect) {
  auto millimetres = [](int pixels) { return std::to_string(pixels * 254 / 960); };
  return std::to_string(rect.width()) + "/" + millimetres(rect.width()) + "x" + std::to_string(rect.height()) + "/" +
         millimetres(rect.height()) + "+" + std::to_string(rect.x()) + "+" + std::to_string(rect.y());
}

}  // namespace

Result<std::unique_ptr<X11MonitorsSession>, std::string> X11MonitorsSession::start() {
  const int width = kPrimary.right() + 1;
  const int height = kSide.bottom() + 1;
  auto started = desktop::x11::testing::X11Session::start({.width = width, .height = height});
  if (!started) return unexpected(started.error());
  auto& session = **started;
  // The output goes with the side monitor; the primary one is a monitor of its own (as a second
  // head would be). The session's own connection keeps the server from resetting, which would
  // forget them.
  const auto side = session.tool({"xrandr", "--setmonitor", "side", monitorGeometry(kSide), "screen"});
  const auto primary = session.tool({"xrandr", "--setmonitor", "*main", monitorGeometry(kPrimary), "none"});
  if (side.first != 0 || primary.first != 0) return unexpected(std::string("xrandr could not set the monitors"));
  const auto listed = session.tool({"xrandr", "--listmonitors"});
  if (listed.first != 0 || listed.second.find("Monitors: 2") == std::string::npos) {
    return unexpected("the server does not list both monitors: " + listed.second);
  }
  return std::unique_ptr<X11MonitorsSession>(new X11MonitorsSession(std::move(*started)));
}

}  // namespace zelvora::ui::qt::testing
