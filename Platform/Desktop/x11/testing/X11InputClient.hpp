// X11InputClient: another X client for input tests: the user's hands (key presses, clicks and
// moves through XTest, each carried out by the server when the call returns) and one window of its
// own that counts the button and key presses it receives, so a test can tell whether a press was
// taken on its way or reached the window. Test thread only.
#pragma once

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <cstdint>
#include <string>
#include <vector>

namespace zelvora::desktop::x11::testing {

class X11InputClient {
 public:
  explicit X11InputClient(const std::string& displayName);
  ~X11InputClient();
  X11InputClient(const X11InputClient&) = delete;
  X11InputClient& operator=(const X11InputClient&) = delete;

  xcb_connection_t* raw() const { return connection_; }
  xcb_window_t root() const;

  // An override-redirect window (the window manager leaves it where it is), mapped.
  void openWindow(std::int16_t x, std::int16_t y, std::uint16_t width, std::uint16_t height);
  // Gives its window the keyboard focus.
  void focus();
  // The presses its window received so far.
  int presses();
  int keyPresses();
  // Waits until the server has handled every request of this client.
  void sync();

  // --- The user's hands ---
  // One XTest event (a key or button press or release, or a move: detail 0 absolute, 1 relative).
  void fake(std::uint8_t type, std::uint8_t detail, std::int16_t x = 0, std::int16_t y = 0);
  xcb_keycode_t key(xcb_keysym_t keysym);
  // Presses the keys in order and releases them in reverse.
  void type(const std::vector<xcb_keysym_t>& chord);
  void moveTo(std::int16_t x, std::int16_t y) { fake(XCB_MOTION_NOTIFY, 0, x, y); }
  void moveBy(std::int16_t dx, std::int16_t dy) { fake(XCB_MOTION_NOTIFY, 1, dx, dy); }
  void click(std::uint8_t button);
  // Where the pointer is, with the modifier and button state.
  xcb_query_pointer_reply_t pointer();

 private:
  void read();

  xcb_connection_t* connection_;
  xcb_key_symbols_t* symbols_;
  xcb_window_t window_ = XCB_WINDOW_NONE;
  int presses_ = 0;
  int keyPresses_ = 0;
};

}  // namespace zelvora::desktop::x11::testing
