// X11WindowPixels: reads what a window or a part of the screen shows, as BGRA pixels with
// premultiplied alpha (PixelImage). The root's subwindows are redirected (Composite, automatic)
// once, so a covered or partly off-screen window keeps its contents; a window is read from its
// top-level frame's named pixmap at the client's offset in the frame (the client itself is not
// redirected, so naming its own pixmap fails). Reads go through one MIT-SHM segment, reused while
// it is large enough, with one request for the whole area; each image gets its own buffer, copied
// out of the segment (a straight copy when the visual is B, G, R, alpha already), so the next read
// never changes an earlier image. Without MIT-SHM the pixels come in the reply instead. A window's
// frame is remembered between reads and checked in the same wait as its geometry, so a repeated
// read costs two waits for the server.
// Any thread; reads are serialised on the segment.
#pragma once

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
#include "Platform/Geometry/PixelImage.hpp"

namespace zelvora::desktop::x11 {

class X11WindowPixels {
 public:
  X11WindowPixels(const X11Connection& connection, const X11ClientWindows& windows);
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
  };
  struct Placement {
    xcb_window_t frame;
    Area area;  // in the frame, without a drawable yet
    bool isViewable;
  };
  // Why a placement failed: `reframed` when the ancestors are not (any more) the client's.
  enum class PlaceError { gone, failed, reframed };
  // Where the client lies in its frame, the frame being the last of `ancestors` (the client itself
  // without any).
  Result<Placement, PlaceError> place(xcb_window_t window, const std::vector<xcb_window_t>& ancestors);
  // The windows from the client's parent up to its top-level frame; empty for a top-level client.
  std::optional<std::vector<xcb_window_t>> walkAncestors(xcb_window_t window) const;
  std::vector<xcb_window_t> knownAncestors(xcb_window_t window);
  void rememberAncestors(xcb_window_t window, std::optional<std::vector<xcb_window_t>> ancestors);
  Result<PixelImage, PixelReadError> read(const Area& area);
  Result<PixelImage, PixelReadError> readShared(const Area& area);
  Result<PixelImage, PixelReadError> readInReply(const Area& area);
  // A segment of at least `size` bytes attached to the server; false when none can be had.
  bool ensureSegment(std::size_t size);
  void releaseSegment();

  const X11Connection& connection_;
  const X11ClientWindows& windows_;
  bool hasComposite_ = false;
  bool hasSharedMemory_ = false;

  std::mutex ancestryMutex_;  // guards what follows
  std::map<xcb_window_t, std::vector<xcb_window_t>> ancestry_;

  std::mutex mutex_;  // guards the segment during a read
  struct Segment {
    std::uint32_t id = 0;  // the server's name for it; 0 for none
    std::uint8_t* memory = nullptr;
    std::size_t size = 0;
  } segment_;
};

// How 32-bit Z-format pixels of a visual lie in memory.
struct PixelLayout {
  std::uint32_t red = 0, green = 0, blue = 0, alpha = 0;
  bool hasAlpha = false;    // depth 32; below it the pixels carry no alpha and become opaque
  bool swapsBytes = false;  // the server's byte order differs from this machine's
  bool isBGRA = false;      // already B, G, R, alpha (or padding) bytes

  static PixelLayout of(const xcb_visualtype_t* visual, std::uint8_t depth, bool sourceIsLSBFirst);
};

// Converts `rows` rows of such pixels into BGRA rows of width x 4 bytes at `destination`.
// (A straight copy where the layout is BGRA; copyPixels avoids even that where it can.)
void convertRows(const std::uint8_t* source, std::size_t sourceBytesPerRow, std::size_t width, std::size_t rows,
                 const PixelLayout& layout, std::uint8_t* destination);

// An image of its own of these pixels: one copy when they are laid out as BGRA with unpadded rows,
// a conversion otherwise.
PixelImage copyPixels(const std::uint8_t* source, std::size_t sourceBytesPerRow, std::size_t width, std::size_t height,
                      const PixelLayout& layout);

// Converts 32-bit Z-format pixels with the visual's masks into BGRA.
PixelImage convertPixels(const std::uint8_t* source, std::size_t sourceBytesPerRow, std::size_t width, std::size_t height,
                         const xcb_visualtype_t* visual, std::uint8_t depth, bool sourceIsLSBFirst);

}  // namespace zelvora::desktop::x11
