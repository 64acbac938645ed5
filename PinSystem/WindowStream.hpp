// WindowStream: what a stage window stream reports to its consumer and how the consumer drives it.
// A stream captures one region of one window wherever the window stands (on the off-screen stage
// too) and reports each frame as a sample naming the region it shows, the parts that changed and
// its pixels, or reports that the system stopped it. Values: any thread. A handle's operations may
// be called from any task.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "Platform/Base/Result.hpp"
#include "Platform/Desktop/ScreenCapture.hpp"
#include "Platform/Geometry/PixelImage.hpp"
#include "Platform/Geometry/Rect.hpp"
#include "Platform/Runtime/Executor.hpp"

namespace zelvora {

struct WindowStreamSample {
  // Direct access to a complete frame's 32-bit BGRA pixels.
  struct Pixels {
    // The first byte of the top row; readable only while the event handler runs.
    const std::uint8_t* base = nullptr;
    // Distance between rows in bytes; may exceed 4 × width.
    std::int64_t bytesPerRow = 0;
    std::int64_t width = 0;
    std::int64_t height = 0;
    // The surface that holds the pixels: keeping it keeps them, without a copy.
    std::shared_ptr<const PixelImage> contents{};
  };

  // True only for a complete frame, which alone carries pixels.
  bool isComplete = false;
  // The window region the frame shows, in points relative to the window's top-left corner.
  Rect region{};
  // The parts that changed, in the coordinates of `region`; absent when the frame carried no such
  // information, and always for incomplete frames.
  std::optional<std::vector<Rect>> dirtyRects = std::nullopt;
  // Present exactly when `isComplete` is.
  std::optional<Pixels> pixels = std::nullopt;
};

// The system ended the stream.
struct WindowStreamStopped {
  friend bool operator==(const WindowStreamStopped&, const WindowStreamStopped&) = default;
};

using WindowStreamEvent = std::variant<WindowStreamSample, WindowStreamStopped>;

// The stream's own errors. Only `windowNotFound` is ever raised (the window is not among the
// shareable windows); `unavailable` is kept for consumers that name a stream they cannot use.
enum class WindowStreamError { unavailable, windowNotFound };

// Why a start or a region change failed: the stream's own error, or the capture service's, passed
// on unchanged.
using WindowStreamFailure = std::variant<WindowStreamError, desktop::ScreenCaptureError>;

// The textual description a log line gives a failure.
inline std::string describe(const WindowStreamFailure& failure) {
  if (const auto* own = std::get_if<WindowStreamError>(&failure)) {
    return *own == WindowStreamError::windowNotFound ? "windowNotFound" : "unavailable";
  }
  return std::string(desktop::nameOf(std::get<desktop::ScreenCaptureError>(failure)));
}

// Receives every event of one stream: samples one at a time on the stream's queue, the stop on a
// thread of the service's choice. Must not block.
using WindowStreamEventHandler = std::function<void(const WindowStreamEvent&)>;

// A running window stream as its consumer sees it.
class WindowStreamHandle {
 public:
  virtual ~WindowStreamHandle() = default;
  // Moves or resizes the captured region (window points); a failure leaves the previous one.
  virtual runtime::Async<Result<void, WindowStreamFailure>> update(Rect region) = 0;
  // Ends the stream; returns when no event handler runs any more, and none is called after.
  virtual runtime::Async<void> stop() = 0;
};

}  // namespace zelvora
