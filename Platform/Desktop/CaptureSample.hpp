// CaptureSample: one sample buffer of a display or window stream: its attachments (frame status,
// the screen rectangle it shows and the rectangles that changed), its presentation time on the host
// clock, and a pixel buffer over a shared BGRA surface. A pixel buffer is read through a read-only lock; whoever keeps the picture
// beyond the callback keeps the surface, never the locked memory. Values; any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include "Platform/Geometry/PixelImage.hpp"
#include "Platform/Geometry/Rect.hpp"
#include "Platform/Runtime/Clocks.hpp"

namespace zelvora::desktop {

// The status numbers a frame's attachments carry.
namespace FrameStatus {
inline constexpr std::int64_t complete = 0;
inline constexpr std::int64_t idle = 1;
inline constexpr std::int64_t blank = 2;
inline constexpr std::int64_t suspended = 3;
inline constexpr std::int64_t started = 4;
inline constexpr std::int64_t stopped = 5;
}  // namespace FrameStatus

// The dirty-rectangles attachment as an array of dictionaries, in buffer pixels: each element is
// the rectangle it reads as, or nothing when that dictionary does not read as a rectangle.
using DirtyRectArray = std::vector<std::optional<Rect>>;

// The dirty-rectangles attachment when it holds something other than an array of dictionaries.
struct UnreadableDirtyRects {
  friend bool operator==(const UnreadableDirtyRects&, const UnreadableDirtyRects&) = default;
};

using DirtyRectsAttachment = std::variant<DirtyRectArray, UnreadableDirtyRects>;

// One attachment dictionary of a sample buffer.
struct FrameInfo {
  // Absent when the dictionary has no status.
  std::optional<std::int64_t> status = std::nullopt;
  // The part of the screen the picture shows, in points: relative to the display's origin or
  // global, as the service gives it; absent when missing or unreadable.
  std::optional<Rect> screenRect = std::nullopt;
  // The parts of the picture that changed since the stream's previous frame; absent when the
  // dictionary has no such entry. Window streams give it; display streams may leave it out.
  std::optional<DirtyRectsAttachment> dirtyRects = std::nullopt;
};

// A picture over a BGRA surface (rows may be padded). Any thread; locks may overlap.
class PixelBuffer {
 public:
  explicit PixelBuffer(std::shared_ptr<const PixelImage> surface, bool lockFails = false)
      : surface_(std::move(surface)), lockFails_(lockFails) {}

  std::size_t width() const { return surface_ ? surface_->width() : 0; }
  std::size_t height() const { return surface_ ? surface_->height() : 0; }
  std::size_t bytesPerRow() const { return surface_ ? surface_->bytesPerRow() : 0; }

  // The first byte of the pixels, readable until unlockReadOnly(); null when the lock fails.
  const std::uint8_t* lockReadOnly() const {
    if (lockFails_ || !surface_ || surface_->isEmpty()) return nullptr;
    return surface_->bytes().data();
  }
  void unlockReadOnly() const {}

  // The surface behind the buffer; keeping it keeps the pixels.
  const std::shared_ptr<const PixelImage>& surface() const { return surface_; }

 private:
  std::shared_ptr<const PixelImage> surface_;
  bool lockFails_ = false;
};

struct SampleBuffer {
  // The attachment array; absent when the buffer has none.
  std::optional<std::vector<FrameInfo>> attachments = std::nullopt;
  // When the picture was presented, on the host clock; absent when invalid.
  std::optional<runtime::HostTime> presentationTime = std::nullopt;
  // Absent for buffers without a picture.
  std::shared_ptr<const PixelBuffer> imageBuffer;
};

}  // namespace zelvora::desktop
