#include "Platform/Desktop/x11/testing/X11ScreenPoints.hpp"

#include <cstdlib>
#include <cstring>
#include <utility>

namespace zelvora::desktop::x11::testing {

std::optional<X11ScreenPoints> X11ScreenPoints::open(const std::string& display) {
  xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
  if (xcb_connection_has_error(connection) != 0) {
    xcb_disconnect(connection);
    return std::nullopt;
  }
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  return X11ScreenPoints(connection, root);
}

X11ScreenPoints::X11ScreenPoints(X11ScreenPoints&& other) noexcept
    : connection_(std::exchange(other.connection_, nullptr)), root_(other.root_) {}

X11ScreenPoints::~X11ScreenPoints() {
  if (connection_ != nullptr) xcb_disconnect(connection_);
}

std::optional<std::vector<std::uint32_t>> X11ScreenPoints::colours(const std::vector<ScreenPoint>& points) {
  std::vector<xcb_get_image_cookie_t> asked;
  asked.reserve(points.size());
  for (const auto& point : points) {
    asked.push_back(xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, root_, static_cast<std::int16_t>(point.x),
                                  static_cast<std::int16_t>(point.y), 1, 1, ~0u));
  }
  std::vector<std::uint32_t> shown;
  shown.reserve(points.size());
  bool answered = true;
  for (const auto& cookie : asked) {
    // Every reply is taken, also after a failed one, so none is left waiting on the connection.
    auto* reply = xcb_get_image_reply(connection_, cookie, nullptr);
    if (reply == nullptr || xcb_get_image_data_length(reply) < 4) {
      answered = false;
    } else {
      // A depth-24 or depth-32 root keeps its pixels as 32-bit words in the server's byte order,
      // which on this machine's only server (local) is the client's.
      std::uint32_t pixel = 0;
      std::memcpy(&pixel, xcb_get_image_data(reply), sizeof pixel);
      shown.push_back(pixel & 0xFFFFFF);
    }
    std::free(reply);
  }
  if (!answered) return std::nullopt;
  return shown;
}

bool X11ScreenPoints::allShow(const std::vector<ScreenPoint>& points, std::uint32_t colour, int tolerance) {
  const auto shown = colours(points);
  if (!shown) return false;
  for (const auto value : *shown) {
    if (!coloursMatch(value, colour, tolerance)) return false;
  }
  return true;
}

void X11ScreenPoints::movePointer(int x, int y) {
  xcb_warp_pointer(connection_, XCB_WINDOW_NONE, root_, 0, 0, 0, 0, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y));
  std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
}

bool coloursMatch(std::uint32_t left, std::uint32_t right, int tolerance) {
  for (int shift = 0; shift <= 16; shift += 8) {
    const int a = static_cast<int>((left >> shift) & 0xFF);
    const int b = static_cast<int>((right >> shift) & 0xFF);
    if (std::abs(a - b) > tolerance) return false;
  }
  return true;
}

}  // namespace zelvora::desktop::x11::testing
