#include "Platform/UI/Qt/testing/X11Probe.hpp"

#include <xcb/shape.h>
#include <xcb/xtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <cstdlib>

#include "Platform/UI/Qt/testing/X11Atom.hpp"

namespace zelvora::ui::qt::testing {

namespace {
constexpr int kRecheckMs = 10;
}

X11Probe::X11Probe(const std::string& display) : connection_(xcb_connect(display.c_str(), nullptr)) {
  if (!xcb_connection_has_error(connection_)) root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
}

X11Probe::~X11Probe() { xcb_disconnect(connection_); }

xcb_window_t X11Probe::helperWindow() {
  if (helper_ != XCB_WINDOW_NONE) return helper_;
  helper_ = xcb_generate_id(connection_);
  const std::uint32_t values[] = {1, XCB_EVENT_MASK_PROPERTY_CHANGE};
  xcb_create_window(connection_, XCB_COPY_FROM_PARENT, helper_, root_, -10, -10, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                    XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
  xcb_flush(connection_);
  return helper_;
}

void X11Probe::press(int x, int y, std::uint8_t button) {
  xcb_test_fake_input(connection_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root_, static_cast<std::int16_t>(x),
                      static_cast<std::int16_t>(y), 0);
  xcb_test_fake_input(connection_, XCB_BUTTON_PRESS, button, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
  xcb_flush(connection_);
}

void X11Probe::release(std::uint8_t button) {
  xcb_test_fake_input(connection_, XCB_BUTTON_RELEASE, button, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
  xcb_flush(connection_);
}

void X11Probe::moveTo(int x, int y) {
  xcb_test_fake_input(connection_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root_, static_cast<std::int16_t>(x),
                      static_cast<std::int16_t>(y), 0);
  xcb_flush(connection_);
}

std::optional<xcb_keycode_t> X11Probe::keycodeOf(std::uint32_t keysym) {
  const xcb_setup_t* setup = xcb_get_setup(connection_);
  const int first = setup->min_keycode;
  const int count = setup->max_keycode - setup->min_keycode + 1;
  const auto cookie =
      xcb_get_keyboard_mapping(connection_, static_cast<xcb_keycode_t>(first), static_cast<std::uint8_t>(count));
  auto* reply = xcb_get_keyboard_mapping_reply(connection_, cookie, nullptr);
  if (!reply) return std::nullopt;
  std::optional<xcb_keycode_t> found;
  const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(reply);
  const int length = xcb_get_keyboard_mapping_keysyms_length(reply);
  const int perKeycode = std::max<int>(1, reply->keysyms_per_keycode);
  for (int index = 0; index < length; ++index) {
    if (keysyms[index] == keysym) {
      found = static_cast<xcb_keycode_t>(first + index / perKeycode);
      break;
    }
  }
  std::free(reply);
  return found;
}

bool X11Probe::fakeKey(std::uint8_t type, std::uint32_t keysym) {
  const auto keycode = keycodeOf(keysym);
  if (!keycode) return false;
  xcb_test_fake_input(connection_, type, *keycode, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
  xcb_flush(connection_);
  return true;
}

bool X11Probe::pressKey(std::uint32_t keysym) { return fakeKey(XCB_KEY_PRESS, keysym); }

bool X11Probe::releaseKey(std::uint32_t keysym) { return fakeKey(XCB_KEY_RELEASE, keysym); }

QImage X11Probe::screen(const QRect& area) {
  auto* reply = xcb_get_image_reply(connection_,
                                    xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, root_,
                                                  static_cast<std::int16_t>(area.x()), static_cast<std::int16_t>(area.y()),
                                                  static_cast<std::uint16_t>(area.width()),
                                                  static_cast<std::uint16_t>(area.height()), ~0u),
                                    nullptr);
  if (!reply) return {};
  // A depth-24 screen keeps 32-bit pixels, blue in the low byte: Qt's RGB32.
  QImage image(xcb_get_image_data(reply), area.width(), area.height(), area.width() * 4, QImage::Format_RGB32);
  QImage copy = image.copy();
  std::free(reply);
  return copy;
}

void X11Probe::setRootColour(QColor colour) {
  const std::uint32_t pixel = colour.rgb() & 0xFFFFFFu;
  xcb_change_window_attributes(connection_, root_, XCB_CW_BACK_PIXEL, &pixel);
  xcb_clear_area(connection_, 0, root_, 0, 0, 0, 0);
  xcb_flush(connection_);
}

xcb_window_t X11Probe::showWindow(const QRect& area, QColor colour) {
  const xcb_window_t window = xcb_generate_id(connection_);
  const std::uint32_t values[] = {colour.rgb() & 0xFFFFFFu, 1};
  xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window, root_, static_cast<std::int16_t>(area.x()),
                    static_cast<std::int16_t>(area.y()), static_cast<std::uint16_t>(area.width()),
                    static_cast<std::uint16_t>(area.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                    XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
  xcb_map_window(connection_, window);
  xcb_flush(connection_);
  return window;
}

void X11Probe::destroyWindow(xcb_window_t window) {
  xcb_destroy_window(connection_, window);
  xcb_flush(connection_);
}

bool X11Probe::isBoundingShaped(xcb_window_t window) {
  auto* reply = xcb_shape_query_extents_reply(connection_, xcb_shape_query_extents(connection_, window), nullptr);
  const bool shaped = reply && reply->bounding_shaped;
  std::free(reply);
  return shaped;
}

int X11Probe::depth(xcb_window_t window) {
  auto* reply = xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr);
  const int result = reply ? reply->depth : 0;
  std::free(reply);
  return result;
}

void X11Probe::claimCompositorSelection() {
  xcb_set_selection_owner(connection_, helperWindow(), atom("_NET_WM_CM_S0"), XCB_CURRENT_TIME);
  xcb_flush(connection_);
}

void X11Probe::releaseCompositorSelection() {
  xcb_set_selection_owner(connection_, XCB_WINDOW_NONE, atom("_NET_WM_CM_S0"), XCB_CURRENT_TIME);
  xcb_flush(connection_);
}

std::optional<QByteArray> X11Probe::clipboard(const std::string& target) {
  const xcb_atom_t property = atom("ZELVORA_PROBE_CLIPBOARD");
  xcb_convert_selection(connection_, helperWindow(), atom("CLIPBOARD"), atom(target), property, XCB_CURRENT_TIME);
  xcb_flush(connection_);
  std::optional<QByteArray> contents;
  bool answered = false;
  waitUntil([&] {
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
      if ((event->response_type & 0x7F) == XCB_SELECTION_NOTIFY) {
        const auto* notify = reinterpret_cast<const xcb_selection_notify_event_t*>(event);
        answered = true;
        if (notify->property != XCB_ATOM_NONE) {
          auto* reply = xcb_get_property_reply(
              connection_, xcb_get_property(connection_, 1, helper_, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1u << 24),
              nullptr);
          if (reply) {
            contents = QByteArray(static_cast<const char*>(xcb_get_property_value(reply)),
                                  xcb_get_property_value_length(reply));
          }
          std::free(reply);
        }
      }
      std::free(event);
    }
    return answered;
  }, 5000);
  return contents;
}

xcb_atom_t X11Probe::atom(const std::string& name) { return internAtom(connection_, name); }

std::string X11Probe::atomName(xcb_atom_t value) {
  auto* reply = xcb_get_atom_name_reply(connection_, xcb_get_atom_name(connection_, value), nullptr);
  if (!reply) return {};
  std::string name(xcb_get_atom_name_name(reply), xcb_get_atom_name_name_length(reply));
  std::free(reply);
  return name;
}

std::vector<std::uint32_t> X11Probe::cardinals(xcb_window_t window, const std::string& property, xcb_atom_t type) {
  auto* reply = xcb_get_property_reply(
      connection_, xcb_get_property(connection_, 0, window, atom(property), type, 0, 1024), nullptr);
  std::vector<std::uint32_t> values;
  if (reply && reply->format == 32) {
    const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
    values.assign(data, data + xcb_get_property_value_length(reply) / 4);
  }
  std::free(reply);
  return values;
}

std::vector<std::string> X11Probe::atomList(xcb_window_t window, const std::string& property) {
  std::vector<std::string> names;
  for (const auto value : cardinals(window, property, XCB_ATOM_ATOM)) names.push_back(atomName(value));
  return names;
}

bool X11Probe::isOverrideRedirect(xcb_window_t window) {
  auto* reply = xcb_get_window_attributes_reply(connection_, xcb_get_window_attributes(connection_, window), nullptr);
  const bool result = reply && reply->override_redirect;
  std::free(reply);
  return result;
}

bool X11Probe::isViewable(xcb_window_t window) {
  auto* reply = xcb_get_window_attributes_reply(connection_, xcb_get_window_attributes(connection_, window), nullptr);
  const bool result = reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
  std::free(reply);
  return result;
}

std::optional<bool> X11Probe::inputHint(xcb_window_t window) {
  const auto hints = cardinals(window, "WM_HINTS", XCB_ATOM_WM_HINTS);
  // flags first; bit 0 says the input field (the second word) is set.
  if (hints.size() < 2 || (hints[0] & 1u) == 0) return std::nullopt;
  return hints[1] != 0;
}

std::optional<std::array<std::uint32_t, 4>> X11Probe::frameExtents(xcb_window_t window) {
  const auto values = cardinals(window, "_NET_FRAME_EXTENTS", XCB_ATOM_CARDINAL);
  if (values.size() < 4) return std::nullopt;
  return std::array<std::uint32_t, 4>{values[0], values[1], values[2], values[3]};
}

xcb_window_t X11Probe::activeWindow() {
  const auto values = cardinals(root_, "_NET_ACTIVE_WINDOW", XCB_ATOM_WINDOW);
  return values.empty() ? xcb_window_t{XCB_WINDOW_NONE} : values.front();
}

std::vector<xcb_window_t> X11Probe::stacking() {
  const auto values = cardinals(root_, "_NET_CLIENT_LIST_STACKING", XCB_ATOM_WINDOW);
  return {values.begin(), values.end()};
}

std::vector<xcb_window_t> X11Probe::clientList() {
  const auto values = cardinals(root_, "_NET_CLIENT_LIST", XCB_ATOM_WINDOW);
  return {values.begin(), values.end()};
}

xcb_window_t X11Probe::parent(xcb_window_t window) {
  auto* reply = xcb_query_tree_reply(connection_, xcb_query_tree(connection_, window), nullptr);
  const xcb_window_t result = reply ? reply->parent : xcb_window_t{XCB_WINDOW_NONE};
  std::free(reply);
  return result;
}

xcb_window_t X11Probe::topLevelOf(xcb_window_t window) {
  for (xcb_window_t up = parent(window); up != XCB_WINDOW_NONE && up != root_; up = parent(window)) window = up;
  return window;
}

xcb_window_t X11Probe::topLevelUnderPointer() {
  auto* reply = xcb_query_pointer_reply(connection_, xcb_query_pointer(connection_, root_), nullptr);
  const xcb_window_t child = reply ? reply->child : xcb_window_t{XCB_WINDOW_NONE};
  std::free(reply);
  return child;
}

QRect X11Probe::geometry(xcb_window_t window) {
  auto* geometry = xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr);
  auto* origin = xcb_translate_coordinates_reply(connection_, xcb_translate_coordinates(connection_, window, root_, 0, 0),
                                                 nullptr);
  QRect result;
  if (geometry && origin) result = QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
  std::free(geometry);
  std::free(origin);
  return result;
}

void X11Probe::click(int x, int y) {
  xcb_test_fake_input(connection_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root_, static_cast<std::int16_t>(x),
                      static_cast<std::int16_t>(y), 0);
  xcb_test_fake_input(connection_, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
  xcb_test_fake_input(connection_, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
  xcb_flush(connection_);
}

bool waitUntil(const std::function<bool()>& condition, int limitMs) {
  QElapsedTimer elapsed;
  elapsed.start();
  while (!condition()) {
    if (elapsed.elapsed() > limitMs) return false;
    QEventLoop loop;
    QTimer::singleShot(kRecheckMs, &loop, &QEventLoop::quit);
    loop.exec();
  }
  return true;
}

}  // namespace zelvora::ui::qt::testing
