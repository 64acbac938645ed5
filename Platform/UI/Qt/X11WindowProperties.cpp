#include "Platform/UI/Qt/X11WindowProperties.hpp"

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace zelvora::ui::qt {

namespace {

constexpr std::uint32_t kAllDesktops = 0xFFFFFFFF;

xcb_connection_t* x11Connection() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->connection() : nullptr;
}

xcb_atom_t atom(xcb_connection_t* connection, std::string_view name) {
  const auto cookie = xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.data());
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
  if (!reply) return XCB_ATOM_NONE;
  const xcb_atom_t result = reply->atom;
  std::free(reply);
  return result;
}

xcb_window_t rootOf(xcb_connection_t* connection) {
  return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

void setDesktop(xcb_connection_t* connection, xcb_window_t window, bool mapped, bool allSpaces) {
  const xcb_atom_t desktop = atom(connection, "_NET_WM_DESKTOP");
  if (!allSpaces) {
    xcb_delete_property(connection, window, desktop);
    return;
  }
  // Before mapping the property is read by the window manager; afterwards it must be asked.
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, desktop, XCB_ATOM_CARDINAL, 32, 1, &kAllDesktops);
  if (!mapped) return;
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = window;
  message.type = desktop;
  message.data.data32[0] = kAllDesktops;
  message.data.data32[1] = 1;  // a normal application asks
  xcb_send_event(connection, 0, rootOf(connection),
                 XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                 reinterpret_cast<const char*>(&message));
}

void setSharingNone(xcb_connection_t* connection, xcb_window_t window, bool sharingNone) {
  const xcb_atom_t property = atom(connection, kSharingNoneProperty);
  if (!sharingNone) {
    xcb_delete_property(connection, window, property);
    return;
  }
  const std::uint32_t one = 1;
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, property, XCB_ATOM_CARDINAL, 32, 1, &one);
}

void setInputShape(xcb_connection_t* connection, xcb_window_t window, bool ignoresMouse) {
  if (ignoresMouse) {
    // No rectangles: the window takes no pointer input at all.
    xcb_shape_rectangles(connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_UNSORTED, window, 0, 0, 0,
                         nullptr);
  } else {
    // Back to the default input shape: the whole window.
    xcb_shape_mask(connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, window, 0, 0, XCB_NONE);
  }
}

// The number of the screen whose root is `root`, as _NET_WM_CM_S<n> counts them.
int screenNumberOf(xcb_connection_t* connection, xcb_window_t root) {
  int number = 0;
  for (auto it = xcb_setup_roots_iterator(xcb_get_setup(connection)); it.rem > 0; xcb_screen_next(&it), ++number) {
    if (it.data->root == root) return number;
  }
  return 0;
}

xcb_window_t rootOfWindow(xcb_connection_t* connection, xcb_window_t window) {
  auto* reply = xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr);
  const xcb_window_t root = reply ? reply->root : rootOf(connection);
  std::free(reply);
  return root;
}

}  // namespace

bool isOnX11() { return x11Connection() != nullptr; }

bool compositingManagerRuns(QWindow& window) {
  xcb_connection_t* connection = x11Connection();
  if (!connection) return false;
  const int screen = screenNumberOf(connection, rootOfWindow(connection, static_cast<xcb_window_t>(window.winId())));
  const xcb_atom_t selection = atom(connection, "_NET_WM_CM_S" + std::to_string(screen));
  auto* reply = xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr);
  const bool owned = reply && reply->owner != XCB_WINDOW_NONE;
  std::free(reply);
  return owned;
}

void setBoundingShape(QWindow& window, const std::optional<QRegion>& region) {
  xcb_connection_t* connection = x11Connection();
  if (!connection) return;
  const auto id = static_cast<xcb_window_t>(window.winId());
  if (!region) {
    xcb_shape_mask(connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, id, 0, 0, XCB_NONE);
  } else {
    std::vector<xcb_rectangle_t> rectangles;
    rectangles.reserve(static_cast<std::size_t>(region->rectCount()));
    for (const QRect& rect : *region) {
      rectangles.push_back({static_cast<std::int16_t>(rect.x()), static_cast<std::int16_t>(rect.y()),
                            static_cast<std::uint16_t>(rect.width()), static_cast<std::uint16_t>(rect.height())});
    }
    xcb_shape_rectangles(connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, XCB_CLIP_ORDERING_UNSORTED, id, 0, 0,
                         static_cast<std::uint32_t>(rectangles.size()), rectangles.data());
  }
  xcb_flush(connection);
}

std::optional<std::uint16_t> x11PointerButtonMask() {
  xcb_connection_t* connection = x11Connection();
  if (!connection) return std::nullopt;
  auto* reply = xcb_query_pointer_reply(connection, xcb_query_pointer(connection, rootOf(connection)), nullptr);
  if (!reply) return std::nullopt;
  const std::uint16_t mask = reply->mask;
  std::free(reply);
  return mask;
}

void setX11WindowProperties(QWindow& window, const X11WindowState& state) {
  xcb_connection_t* connection = x11Connection();
  if (!connection) return;
  const auto id = static_cast<xcb_window_t>(window.winId());
  setDesktop(connection, id, window.isVisible(), state.allSpaces);
  setSharingNone(connection, id, state.sharingNone);
  setInputShape(connection, id, state.ignoresMouse);
  xcb_flush(connection);
}

}  // namespace zelvora::ui::qt
