// What the simulated desktop reports about input: the fate of each key press and input event the
// test sent, and the taps and hot keys that are in place. Plain values, any thread.
#pragma once

#include <cstdint>
#include <optional>

#include "Platform/Desktop/EventTaps.hpp"
#include "Platform/Desktop/HotKeys.hpp"

namespace zelvora::desktop {

enum class SimInputFate {
  dropped,          // a tap dropped it
  delivered,        // it reached an application (pid), or the desktop under it (no pid)
  handledAsHotKey,  // this program's press callback handled it (pid: this program)
  takenByHotKey,    // another program's hot key took it (pid: that program)
};

// One key press or input event as it ended. `event` is the event as the last tap passed it on
// (taps may change it); a key press is a keyDown event.
struct SimInputOutcome {
  InputEvent event;
  SimInputFate fate = SimInputFate::delivered;
  std::optional<std::int32_t> pid;

  friend bool operator==(const SimInputOutcome&, const SimInputOutcome&) = default;
};

// One tap that was asked for: refused ones have no id.
struct SimTapRequest {
  std::optional<TapID> tap;
  TapLocation location = TapLocation::session;
  TapPlacement placement = TapPlacement::headInsert;
  TapOptions options = TapOptions::active;
  std::uint64_t eventMask = 0;

  friend bool operator==(const SimTapRequest&, const SimTapRequest&) = default;
};

// One live tap, in the order events pass the taps.
struct SimTapInfo {
  TapID tap = 0;
  std::uint64_t eventMask = 0;
  bool isEnabled = false;
  bool isAttached = false;

  friend bool operator==(const SimTapInfo&, const SimTapInfo&) = default;
};

// One hot key registered with the desktop.
struct SimHotKeyInfo {
  std::int32_t owner = 0;
  std::uint32_t keyCode = 0;
  std::uint32_t modifiers = 0;
  HotKeyIdentifier identifier;

  friend bool operator==(const SimHotKeyInfo&, const SimHotKeyInfo&) = default;
};

}  // namespace zelvora::desktop
