// The failures that the capture, stage and interception ports report. Any thread.
#pragma once

#include <variant>

namespace zelvora {

// Why a capture cannot start.
enum class CaptureStartError {
  screenRecordingDenied,  // the program may not record the screen
};

// Why the stage refused a reservation.
enum class StageError {
  unavailable,     // the stage cannot be used
  windowTooLarge,  // a side is not positive, or the size does not fit the largest stage display
  creationFailed,  // a stage display needed for the slot cannot be created
};

}  // namespace zelvora

namespace zelvora {

// The capture subsystem's own failures, besides the missing permission.
enum class CaptureError {
  displayNotFound,      // no display shows the window, or the capture kept ending while it was joined
  regionOutsideScreen,  // the region, clipped to the window's display, is empty or under 1 point
  streamFailed,         // the system's capture refused to start or to change
};

// Why startCapture failed. Callers tell the missing permission apart from every other failure:
// the first makes a pin ask for Screen Recording, any other loses its source.
struct CaptureFailure {
  std::variant<CaptureStartError, CaptureError> reason;

  bool isScreenRecordingDenied() const { return std::holds_alternative<CaptureStartError>(reason); }

  friend bool operator==(const CaptureFailure&, const CaptureFailure&) = default;
};

// Why pointer or pinch interception could not begin.
enum class PointerInterceptionError {
  tapUnavailable,  // the system refused the event interception
};

}  // namespace zelvora
