// X11SegmentRendering: has the server draw a rectangle of a drawable into a shared-memory segment
// as premultiplied B, G, R, alpha bytes, through RENDER: the segment is wrapped in a 32-bit pixmap
// (MIT-SHM shared pixmaps) and the rectangle is composited onto it with the Src operator. The
// server's one pass copies the pixels and converts them from the drawable's visual (a depth-24
// visual's padding becomes opaque alpha), so nothing is left for this side to do to them.
// The requests go without waiting; the caller learns that the server has carried them out from
// the reply to a later request, then calls finish(). Any thread.
#pragma once

#include <xcb/render.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <map>
#include <optional>

#include "Platform/Desktop/x11/X11Connection.hpp"
#include "Platform/Desktop/x11/X11SharedSegments.hpp"

namespace zelvora::desktop::x11 {

class X11SegmentRendering {
 public:
  // Nothing when the server offers no RENDER or no shared pixmaps, lays pixels out in the other
  // byte order, or has no 32-bit format with alpha in B, G, R, A order.
  static std::optional<X11SegmentRendering> make(const X11Connection& connection);

  // Whether pixels of this visual can be drawn (RENDER knows a format for it).
  bool renders(xcb_visualid_t visual) const { return formats_.contains(visual); }

  struct Rectangle {
    xcb_drawable_t drawable;
    xcb_visualid_t visual;
    std::int16_t x, y;
    std::uint16_t width, height;
  };
  // What render() asked the server to make, so finish() can check and free it.
  struct Pending {
    xcb_pixmap_t target;
    xcb_render_picture_t sourcePicture, targetPicture;
    xcb_void_cookie_t targetMade, sourcePictureMade, targetPictureMade, composited;
  };
  // Asks for `rectangle` of a drawable of a visual it renders() at the start of `segment`, which
  // holds at least width x height x 4 bytes; rows follow each other without padding.
  Pending render(const Rectangle& rectangle, const X11SharedSegment& segment) const;
  // Once the server has answered a later request: whether the pixels are in the segment. Frees
  // what render() made either way.
  bool finish(const Pending& pending) const;

 private:
  X11SegmentRendering(const X11Connection& connection, xcb_render_pictformat_t target,
                      std::map<xcb_visualid_t, xcb_render_pictformat_t> formats)
      : connection_(&connection), target_(target), formats_(std::move(formats)) {}

  const X11Connection* connection_;
  xcb_render_pictformat_t target_;  // a8r8g8b8
  std::map<xcb_visualid_t, xcb_render_pictformat_t> formats_;
};

}  // namespace zelvora::desktop::x11
