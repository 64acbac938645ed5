// The failures that the capture and stage ports report. Any thread.
#pragma once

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
