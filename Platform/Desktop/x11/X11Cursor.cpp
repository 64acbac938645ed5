#include "Platform/Desktop/x11/X11Cursor.hpp"

#include <xcb/xfixes.h>

#include <algorithm>
#include <cmath>

#include "Platform/Desktop/x11/X11InputLink.hpp"

namespace zelvora::desktop::x11 {

namespace {

constexpr std::uint32_t kBarriersMajor = 5;

std::uint16_t coordinate(double value) { return static_cast<std::uint16_t>(std::clamp(std::round(value), 0.0, 65535.0)); }

// One edge of a fenced rectangle: a line and the one direction that crosses it outwards.
struct Edge {
  double x1, y1, x2, y2;
  std::uint32_t outwards;
};

std::vector<Edge> edgesOf(const Rect& root) {
  return {
      {root.minX(), root.minY(), root.minX(), root.maxY(), XCB_XFIXES_BARRIER_DIRECTIONS_NEGATIVE_X},
      {root.maxX(), root.minY(), root.maxX(), root.maxY(), XCB_XFIXES_BARRIER_DIRECTIONS_POSITIVE_X},
      {root.minX(), root.minY(), root.maxX(), root.minY(), XCB_XFIXES_BARRIER_DIRECTIONS_NEGATIVE_Y},
      {root.minX(), root.maxY(), root.maxX(), root.maxY(), XCB_XFIXES_BARRIER_DIRECTIONS_POSITIVE_Y},
  };
}

}  // namespace

Result<std::unique_ptr<X11Cursor>, X11OpenError> X11Cursor::open(std::optional<std::string> displayName) {
  auto link = X11InputLink::open(std::move(displayName));
  if (!link) return tl::unexpected(link.error());
  return std::unique_ptr<X11Cursor>(new X11Cursor(std::move(*link)));
}

X11Cursor::X11Cursor(std::unique_ptr<X11InputLink> link) : link_(std::move(link)) {
  if (!link_->connection().hasExtension(&xcb_xfixes_id)) return;
  // The server answers XFixes requests only after this client named the version it speaks.
  const auto version = link_->connection().reply(xcb_xfixes_query_version_reply,
                                                 xcb_xfixes_query_version(link_->raw(), kBarriersMajor, 0));
  if (version) xfixesMajor_ = version->major_version;
}

X11Cursor::~X11Cursor() = default;

std::optional<Point> X11Cursor::pointerLocation() {
  const auto& connection = link_->connection();
  const auto pointer = connection.reply(xcb_query_pointer_reply, xcb_query_pointer(connection.raw(), connection.root()));
  if (!pointer) return std::nullopt;
  return link_->toGlobal(pointer->root_x, pointer->root_y);
}

void X11Cursor::warpPointer(Point topLeft) {
  const Point root = link_->coordinateSpace().toRoot(topLeft);
  xcb_warp_pointer(link_->raw(), XCB_WINDOW_NONE, link_->root(), 0, 0, 0, 0, static_cast<std::int16_t>(std::lround(root.x)),
                   static_cast<std::int16_t>(std::lround(root.y)));
  // There once this returns, as a read of the place right after expects.
  link_->connection().roundTrip();
}

void X11Cursor::associateMouseAndCursorPosition(bool) {}

bool X11Cursor::hide() {
  if (xfixesMajor_ == 0) return false;
  return link_->connection().succeeded(xcb_xfixes_hide_cursor_checked(link_->raw(), link_->root()));
}

bool X11Cursor::show() {
  if (xfixesMajor_ == 0) return false;
  return link_->connection().succeeded(xcb_xfixes_show_cursor_checked(link_->raw(), link_->root()));
}

bool X11Cursor::fence(const std::vector<Rect>& rectangles) {
  std::lock_guard lock(mutex_);
  removeBarriers();
  if (rectangles.empty()) return true;
  if (xfixesMajor_ < kBarriersMajor) return false;
  const auto space = link_->coordinateSpace();
  std::vector<xcb_void_cookie_t> cookies;
  for (const auto& rectangle : rectangles) {
    for (const auto& edge : edgesOf(rectangle.offsetBy(space.primaryOrigin.x, space.primaryOrigin.y))) {
      const std::uint32_t barrier = xcb_generate_id(link_->raw());
      barriers_.push_back(barrier);
      cookies.push_back(xcb_xfixes_create_pointer_barrier_checked(
          link_->raw(), barrier, link_->root(), coordinate(edge.x1), coordinate(edge.y1), coordinate(edge.x2),
          coordinate(edge.y2), edge.outwards, 0, nullptr));
    }
  }
  bool made = true;
  for (const auto cookie : cookies) made = link_->connection().succeeded(cookie) && made;
  if (!made) removeBarriers();
  return made;
}

void X11Cursor::removeBarriers() {
  for (const auto barrier : barriers_) xcb_xfixes_delete_pointer_barrier(link_->raw(), barrier);
  barriers_.clear();
  // Gone for the pointer once this returns.
  link_->connection().roundTrip();
}

}  // namespace zelvora::desktop::x11
