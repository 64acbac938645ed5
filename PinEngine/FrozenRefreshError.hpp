// FrozenRefreshError: why a frozen capture pin could not be given a fresh frame. A value; any
// thread.
#pragma once

namespace zelvora {

enum class FrozenRefreshError {
  notFrozen,          // the pin does not exist or is not frozen
  notCapturePin,      // the pin shows web content
  sourceNotFound,     // the source window was not found, or its capture failed to start
  noScreenRecording,  // screen recording is not permitted
  timedOut,           // no frame and no failure within the time-out
  cancelled,          // the caller's task was cancelled
};

}  // namespace zelvora
