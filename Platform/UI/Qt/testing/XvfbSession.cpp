#include "Platform/UI/Qt/testing/XvfbSession.hpp"

#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <string_view>

#include "Platform/UI/Qt/testing/X11Atom.hpp"

namespace zelvora::ui::qt::testing {

namespace {

// How long a starting tray host may take before the session gives up.
constexpr auto kStartLimit = std::chrono::seconds(10);

}  // namespace

XvfbSession::XvfbSession() {
  auto started = desktop::x11::testing::X11Session::start({.width = 1280, .height = 800});
  if (!started) return;
  session_ = std::move(*started);
  display_ = session_->displayName();
}

XvfbSession::~XvfbSession() { stopTrayHost(); }

bool XvfbSession::startTrayHost() {
  if (!isRunning()) return false;
  trayHost_ = desktop::x11::testing::TestProcess::start(
      {"trayer", "--edge", "top", "--align", "left", "--widthtype", "pixel", "--width", "100"},
      {.environment = {session_->displayVariable()}});
  if (!trayHost_) return false;
  xcb_connection_t* connection = session_->connection();
  const xcb_atom_t selection = internAtom(connection, "_NET_SYSTEM_TRAY_S0");
  const auto owned = [&] {
    auto* reply = xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr);
    const bool answer = reply && reply->owner != XCB_WINDOW_NONE;
    std::free(reply);
    return answer;
  };
  return session_->waitUntil(owned, kStartLimit);
}

void XvfbSession::stopTrayHost() {
  if (trayHost_) trayHost_->terminate();
  trayHost_.reset();
}

}  // namespace zelvora::ui::qt::testing
