// X11Cursor: the pointer over X11: where it is (global top-left coordinates, as the window list
// uses them) and warping it. X keeps the pointer attached to the mouse after a warp, so
// associateMouseAndCursorPosition has nothing to do. Beyond the interface: hiding the pointer
// (XFixes; X hides it on the whole screen, not only over our windows, until shown again or until
// this connection closes), and fencing rectangles off with XFixes pointer barriers on their edges,
// so that the pointer stops at a fenced area's edge instead of entering it and being pulled back.
// Any thread.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Base/Result.hpp"
#include "Platform/Desktop/Cursor.hpp"
#include "Platform/Desktop/x11/X11Errors.hpp"
#include "Platform/Geometry/Rect.hpp"

namespace zelvora::desktop::x11 {

class X11InputLink;

class X11Cursor final : public Cursor {
 public:
  // Its own connection to `displayName` (without one, the display DISPLAY names).
  static Result<std::unique_ptr<X11Cursor>, X11OpenError> open(std::optional<std::string> displayName = std::nullopt);
  // Its barriers and its hiding end with its connection.
  ~X11Cursor() override;
  X11Cursor(const X11Cursor&) = delete;
  X11Cursor& operator=(const X11Cursor&) = delete;

  std::optional<Point> pointerLocation() override;
  void warpPointer(Point topLeft) override;
  void associateMouseAndCursorPosition(bool connected) override;

  // Hides or shows the pointer; false when the server has no XFixes.
  bool hide();
  bool show();
  // Replaces the fenced rectangles (global coordinates) with barriers on their four edges that
  // let the pointer out but not in; an empty list removes them. False when the server cannot
  // make barriers (XFixes before 5) or refused one: then no barrier stands.
  bool fence(const std::vector<Rect>& rectangles);

 private:
  explicit X11Cursor(std::unique_ptr<X11InputLink> link);
  void removeBarriers();

  std::unique_ptr<X11InputLink> link_;
  std::uint32_t xfixesMajor_ = 0;
  std::mutex mutex_;  // guards the barriers
  std::vector<std::uint32_t> barriers_;
};

}  // namespace zelvora::desktop::x11
