// X11WindowPixels: reads what a window or a part of the screen shows, as BGRA pixels with
// premultiplied alpha (PixelImage). The root's subwindows are redirected (Composite, automatic)
// once, so a covered or partly off-screen window keeps its contents; a window is read from its
// top-level frame's named pixmap at the client's offset in the frame (the client itself is not
// redirected, so naming its own pixmap fails).
// Where the server offers RENDER and MIT-SHM shared pixmaps, the server draws a window's pixels,
// converted to BGRA, straight into a shared-memory segment lent from a small pool
// (X11SharedSegments), and the image the read returns holds that segment: nothing is copied on
// this side. Otherwise (and for the root, and once too many segments are held by images) the
// pixels come through the reader's own segment, in a few bands of rows asked for at once so that
// the server's copy of the next band overlaps this side's copy of the previous one into the
// image's own buffer; without MIT-SHM they come in the reply. Either way the next read never
// changes an earlier image. Where a window lies (its frame, its place and size in it) is
// remembered between reads; the next read asks for the pixels there and checks the place in the
// same wait, so a repeated read of a window that stayed put costs one wait for the server (two or
// three after a change).
// Any thread; reads through the reader's own segment are serialised on it. Images it returns may
// outlive it.
#pragma once

#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include "Platform/Base/Result.hpp"
#include "Platform/Desktop/x11/X11ClientWindows.hpp"
#include "Platform/Desktop/x11/X11Connection.hpp"
#include "Platform/Desktop/x11/X11Errors.hpp"
#include "Platform/Desktop/x11/X11SegmentRendering.hpp"
#include "Platform/Desktop/x11/X11SharedSegments.hpp"
#include "Platform/Geometry/PixelImage.hpp"

namespace zelvora::desktop::x11 {

struct X11PixelReadOptions {
  // Windows drawn by the server into segments that their images hold, where it can; false reads
  // them as the root is read (copied out of the reader's own segment).
  bool rendersIntoSegments = true;
  X11SegmentLimits segments;
};

class X11WindowPixels {
 public:
  X11WindowPixels(const X11Connection& connection, const X11ClientWindows& windows, X11PixelReadOptions options = {});
  ~X11WindowPixels();
  X11WindowPixels(const X11WindowPixels&) = delete;
  X11WindowPixels& operator=(const X11WindowPixels&) = delete;

  // The client area of a client window.
  Result<PixelImage, PixelReadError> readWindow(xcb_window_t window);
  // A rectangle of the root window (a monitor, say), in root coordinates; cut to the screen.
  Result<PixelImage, PixelReadError> readRoot(const Rect& area);

  bool usesSharedMemory() const { return hasSharedMemory_; }

 private:
  struct Area {
    xcb_drawable_t drawable;
    std::int16_t x, y;
    std::uint16_t width, height;
    const xcb_visualtype_t* visual;
    std::uint8_t depth;

    friend bool operator==(const Area&, const Area&) = default;
  };
  struct Placement {
    xcb_window_t frame;
    Area area;  // in the frame, without a drawable yet
    bool isViewable;

    friend bool operator==(const Placement&, const Placement&) = default;
  };
  // What the previous read learnt of a window: the windows from its parent up to its top-level
  // frame (none for a top-level client), and where it lay in that frame.
  struct Known {
    std::vector<xcb_window_t> ancestors;
    std::optional<Placement> placement;
  };
  // Why a placement failed: `reframed` when the ancestors are not (any more) the client's.
  enum class PlaceError { gone, failed, reframed };
  struct PlaceRequest {
    std::vector<xcb_window_t> ancestors;
    xcb_window_t frame = XCB_WINDOW_NONE;
    xcb_get_geometry_cookie_t geometry{};
    xcb_get_window_attributes_cookie_t client{};
    xcb_get_window_attributes_cookie_t frameAttributes{};
    xcb_translate_coordinates_cookie_t offset{};
    std::vector<xcb_query_tree_cookie_t> trees;
  };
  // Asks where the client lies in its frame, the frame being the last of `ancestors` (the client
  // itself without any); answerPlace() waits for the answer.
  PlaceRequest askPlace(xcb_window_t window, const std::vector<xcb_window_t>& ancestors);
  Result<Placement, PlaceError> answerPlace(const PlaceRequest& request);
  struct Attempt {
    Result<Placement, PlaceError> placement;
    std::optional<PixelImage> pixels;  // only when the window was where it was
  };
  // Reads the window where it lay at the previous read, checking in the same wait that it still does.
  Attempt readWhereItWas(xcb_window_t window, const Known& known);
  // The windows from the client's parent up to its top-level frame; empty for a top-level client.
  std::optional<std::vector<xcb_window_t>> walkAncestors(xcb_window_t window) const;
  Known known(xcb_window_t window);
  void remember(xcb_window_t window, std::optional<Known> known);
  // Reads an area of a frame's named pixmap.
  Result<PixelImage, PixelReadError> readFrame(const Area& area);
  // Reads an area through the reader's own segment, or in the reply.
  Result<PixelImage, PixelReadError> read(const Area& area);
  // Pixels the server is drawing into a lent segment.
  struct Rendered {
    std::shared_ptr<X11SegmentLease> lease;
    X11SegmentRendering::Pending pending;
  };
  // Asks the server to draw the area into a lent segment; nothing when it cannot (no RENDER or
  // shared pixmaps, a visual it has no format for, no segment to be had).
  std::optional<Rendered> requestRendered(const Area& area);
  // Once the server has answered a later request: the image holding the segment.
  Result<PixelImage, PixelReadError> collectRendered(const Area& area, Rendered rendered);
  struct Band {
    std::uint16_t top, rows;
    xcb_shm_get_image_cookie_t cookie;
  };
  // Asks for the area in bands of rows into the segment, all at once; collectBands() copies each
  // band out as soon as it is there, while the server still fills the next.
  std::vector<Band> requestBands(const Area& area);
  Result<PixelImage, PixelReadError> collectBands(const Area& area, const std::vector<Band>& bands);
  Result<PixelImage, PixelReadError> readInReply(const Area& area);
  // A segment of at least `size` bytes attached to the server; false when none can be had.
  bool ensureSegment(std::size_t size);
  void releaseSegment();

  const X11Connection& connection_;
  const X11ClientWindows& windows_;
  bool hasComposite_ = false;
  bool hasSharedMemory_ = false;
  std::optional<X11SegmentRendering> rendering_;
  std::shared_ptr<X11SharedSegments> segments_;  // also held by every image in a segment

  std::mutex knownMutex_;  // guards what follows
  std::map<xcb_window_t, Known> known_;

  std::mutex mutex_;  // guards the segment during a read
  std::optional<X11SharedSegment> segment_;
};

}  // namespace zelvora::desktop::x11
