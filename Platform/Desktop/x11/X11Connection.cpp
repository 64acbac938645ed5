#include "Platform/Desktop/x11/X11Connection.hpp"

namespace zelvora::desktop::x11 {

std::string describe(X11OpenError error) {
  switch (error) {
    case X11OpenError::noDisplayNamed:
      return "no X display is named (DISPLAY is not set)";
    case X11OpenError::cannotConnect:
      return "the X display cannot be reached";
  }
  return "unknown";
}

Result<std::unique_ptr<X11Connection>, X11OpenError> X11Connection::open(const std::string& displayName) {
  if (displayName.empty()) return tl::unexpected(X11OpenError::noDisplayNamed);
  int screenNumber = 0;
  xcb_connection_t* connection = xcb_connect(displayName.c_str(), &screenNumber);
  if (xcb_connection_has_error(connection) != 0) {
    xcb_disconnect(connection);
    return tl::unexpected(X11OpenError::cannotConnect);
  }
  auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
  for (int skip = 0; skip < screenNumber && screens.rem > 0; ++skip) xcb_screen_next(&screens);
  if (screens.rem == 0) {
    xcb_disconnect(connection);
    return tl::unexpected(X11OpenError::cannotConnect);
  }
  return std::unique_ptr<X11Connection>(new X11Connection(connection, screens.data));
}

X11Connection::X11Connection(xcb_connection_t* connection, const xcb_screen_t* screen)
    : connection_(connection), screen_(screen) {}

X11Connection::~X11Connection() { xcb_disconnect(connection_); }

bool X11Connection::hasExtension(xcb_extension_t* extension) const {
  const auto* data = xcb_get_extension_data(connection_, extension);
  return data != nullptr && data->present;
}

bool X11Connection::succeeded(xcb_void_cookie_t cookie) const {
  waits_.fetch_add(1, std::memory_order_relaxed);
  xcb_generic_error_t* error = xcb_request_check(connection_, cookie);
  const bool failed = error != nullptr || hasFailed();
  std::free(error);
  return !failed;
}

bool X11Connection::roundTrip() const {
  return reply(xcb_get_input_focus_reply, xcb_get_input_focus(connection_)) != nullptr;
}

void X11Connection::discardQueuedEvents() const {
  while (auto* event = xcb_poll_for_queued_event(connection_)) std::free(event);
}

const xcb_visualtype_t* X11Connection::visual(xcb_visualid_t id) const {
  for (auto depths = xcb_screen_allowed_depths_iterator(screen_); depths.rem > 0; xcb_depth_next(&depths)) {
    for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem > 0; xcb_visualtype_next(&visuals)) {
      if (visuals.data->visual_id == id) return visuals.data;
    }
  }
  return nullptr;
}

std::uint8_t X11Connection::depthOf(xcb_visualid_t id) const {
  for (auto depths = xcb_screen_allowed_depths_iterator(screen_); depths.rem > 0; xcb_depth_next(&depths)) {
    for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem > 0; xcb_visualtype_next(&visuals)) {
      if (visuals.data->visual_id == id) return depths.data->depth;
    }
  }
  return 0;
}

}  // namespace zelvora::desktop::x11
