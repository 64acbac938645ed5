// KeepaliveStream: what the capture keepalive holds of its one open stream (a handle it can only
// stop), why opening one fails, and the description a log line gives that failure. Values and an
// interface; a handle's stop() may be called from any task.
#pragma once

#include <string>
#include <variant>

#include "Platform/Desktop/ScreenCapture.hpp"
#include "Platform/Runtime/Executor.hpp"

namespace zelvora {

// An open keepalive stream.
class KeepaliveStreamHandle {
 public:
  virtual ~KeepaliveStreamHandle() = default;
  // Closes the stream; returns once it has stopped and delivers nothing more. Never fails.
  virtual runtime::Async<void> stop() = 0;
};

enum class KeepaliveStreamError {
  displayNotFound,  // the shareable content lists no display
};

// Why an open failed: the keepalive's own error, or the capture service's, passed on unchanged.
using KeepaliveStreamFailure = std::variant<KeepaliveStreamError, desktop::ScreenCaptureError>;

// The textual description a log line gives a failure.
std::string describeKeepaliveFailure(const KeepaliveStreamFailure& failure);

}  // namespace zelvora
