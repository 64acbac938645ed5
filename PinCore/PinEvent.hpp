// What the engine reports about an open pin: its runtime state, one-off notices, and the event
// stream (frames, states, notices, change activity) that the coordinator forwards in order to the
// shell. In memory only, never stored or sent; may be passed between threads.
#pragma once

#include <utility>
#include <variant>

#include "PinCore/CapturedFrame.hpp"
#include "PinCore/ChangeWatching.hpp"
#include "PinCore/PinID.hpp"

namespace zelvora {

enum class PinState {
  binding,              // connecting to the source, no content yet (a web pin: its page is loading)
  live,                 // showing current content of the target
  searching,            // looking for the target in its source again
  outOfView,            // the target lies outside the captured part of the source window
  sourceHidden,         // application hidden, window minimised, or on another Space and not kept drawing
  sourceNotDrawing,     // on screen but drawing nothing new
  needsVerification,    // a web pin's page shows a challenge the user must complete
  needsLogin,           // a web pin's page asks the user to sign in
  loadFailed,           // a web pin's page failed to load
  sourceLost,           // source or web target not found, or connecting failed for another reason
  needsScreenRecording, // connecting failed because the Screen Recording permission is missing
};

enum class PinNotice {
  refreshDowngraded,  // switched from live to periodic refresh: only one pin refreshes live
  noTextAnchor,       // a text-anchored target found no text to anchor to
};

// One event of a pin. It has no equality: a frame's pixels are not compared.
struct PinEvent {
  struct Frame {
    CapturedFrame frame;
  };
  struct State {
    PinState state;
  };
  struct Notice {
    PinNotice notice;
  };
  struct Activity {
    PinActivity activity;
  };

  PinID pinID;
  std::variant<Frame, State, Notice, Activity> value;

  static PinEvent frame(PinID pinID, CapturedFrame frame) { return PinEvent{pinID, Frame{std::move(frame)}}; }
  static PinEvent state(PinID pinID, PinState state) { return PinEvent{pinID, State{state}}; }
  static PinEvent notice(PinID pinID, PinNotice notice) { return PinEvent{pinID, Notice{notice}}; }
  static PinEvent activity(PinID pinID, PinActivity activity) { return PinEvent{pinID, Activity{activity}}; }
};

}  // namespace zelvora
