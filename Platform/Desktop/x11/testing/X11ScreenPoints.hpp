// X11ScreenPoints: what a few points of the screen show, read as another application would (from
// the root, so whatever window lies on top counts), all asked for at once and answered in one wait
// for the server. For tests and benchmarks that watch our windows' pixels change. Test thread only.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zelvora::desktop::x11::testing {

struct ScreenPoint {
  int x = 0;
  int y = 0;
};

class X11ScreenPoints {
 public:
  // A connection of its own to `display`; nothing when it cannot connect.
  static std::optional<X11ScreenPoints> open(const std::string& display);
  X11ScreenPoints(X11ScreenPoints&& other) noexcept;
  X11ScreenPoints& operator=(X11ScreenPoints&&) = delete;
  ~X11ScreenPoints();

  // The colour (0xRRGGBB) each point shows, in order; nothing when the server could not answer.
  std::optional<std::vector<std::uint32_t>> colours(const std::vector<ScreenPoint>& points);
  // Whether every point shows `colour`, each channel within `tolerance`.
  bool allShow(const std::vector<ScreenPoint>& points, std::uint32_t colour, int tolerance = 2);

  // Moves the pointer to (x, y) on the screen, out of the way of what is watched.
  void movePointer(int x, int y);

 private:
  X11ScreenPoints(xcb_connection_t* connection, xcb_window_t root) : connection_(connection), root_(root) {}

  xcb_connection_t* connection_ = nullptr;
  xcb_window_t root_ = XCB_WINDOW_NONE;
};

// Whether two colours (0xRRGGBB) agree in each channel within `tolerance`.
bool coloursMatch(std::uint32_t left, std::uint32_t right, int tolerance);

}  // namespace zelvora::desktop::x11::testing
