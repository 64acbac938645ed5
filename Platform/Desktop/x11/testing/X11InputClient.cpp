#include "Platform/Desktop/x11/testing/X11InputClient.hpp"

#include <xcb/xtest.h>

#include <cstdlib>
#include <memory>

namespace zelvora::desktop::x11::testing {

X11InputClient::X11InputClient(const std::string& displayName)
    : connection_(xcb_connect(displayName.c_str(), nullptr)), symbols_(xcb_key_symbols_alloc(connection_)) {}

X11InputClient::~X11InputClient() {
  xcb_key_symbols_free(symbols_);
  xcb_disconnect(connection_);
}

xcb_window_t X11InputClient::root() const { return xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root; }

void X11InputClient::openWindow(std::int16_t x, std::int16_t y, std::uint16_t width, std::uint16_t height) {
  window_ = xcb_generate_id(connection_);
  const std::uint32_t values[] = {1, XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_KEY_PRESS};
  const auto* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
  xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screen->root, x, y, width, height, 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK,
                    values);
  xcb_map_window(connection_, window_);
  sync();
}

void X11InputClient::focus() {
  xcb_set_input_focus(connection_, XCB_INPUT_FOCUS_POINTER_ROOT, window_, XCB_CURRENT_TIME);
  sync();
}

int X11InputClient::presses() {
  read();
  return presses_;
}

int X11InputClient::keyPresses() {
  read();
  return keyPresses_;
}

void X11InputClient::sync() {
  std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
}

void X11InputClient::fake(std::uint8_t type, std::uint8_t detail, std::int16_t x, std::int16_t y) {
  xcb_test_fake_input(connection_, type, detail, XCB_CURRENT_TIME, root(), x, y, 0);
  sync();
}

xcb_keycode_t X11InputClient::key(xcb_keysym_t keysym) {
  std::unique_ptr<xcb_keycode_t, decltype(&std::free)> codes(xcb_key_symbols_get_keycode(symbols_, keysym), &std::free);
  return codes ? codes.get()[0] : 0;
}

void X11InputClient::type(const std::vector<xcb_keysym_t>& chord) {
  for (const auto keysym : chord) fake(XCB_KEY_PRESS, key(keysym));
  for (auto keysym = chord.rbegin(); keysym != chord.rend(); ++keysym) fake(XCB_KEY_RELEASE, key(*keysym));
}

void X11InputClient::click(std::uint8_t button) {
  fake(XCB_BUTTON_PRESS, button);
  fake(XCB_BUTTON_RELEASE, button);
}

xcb_query_pointer_reply_t X11InputClient::pointer() {
  std::unique_ptr<xcb_query_pointer_reply_t, decltype(&std::free)> reply(
      xcb_query_pointer_reply(connection_, xcb_query_pointer(connection_, root()), nullptr), &std::free);
  return reply ? *reply : xcb_query_pointer_reply_t{};
}

void X11InputClient::read() {
  while (auto* event = xcb_poll_for_event(connection_)) {
    const auto type = event->response_type & 0x7F;
    if (type == XCB_BUTTON_PRESS) ++presses_;
    if (type == XCB_KEY_PRESS) ++keyPresses_;
    std::free(event);
  }
}

}  // namespace zelvora::desktop::x11::testing
