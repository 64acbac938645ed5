// X11EventTaps: taps in front of every application over X11, for the pointer. While a tap that
// wants button presses (left, right, wheel steps) is enabled, those buttons are grabbed on the root
// window in synchronous mode: the pointer waits while each press goes through the taps (in order,
// each on its executor), and then the press is either consumed (a tap dropped it) or replayed to
// the window under the pointer. Moves, drags and releases reach the taps through XInput 2 raw
// events (X11RawInput.hpp), at the pointer's place when they are read; they cannot be held back or
// changed on X11, so a tap's answer to them is only a notification. A changed press is replayed as
// it was. Event numbers map through X11InputTables.hpp.
//
// createTap answers nothing (the tap is unavailable) when another client holds one of the buttons'
// grabs on the root or the whole pointer, for key events (the keyboard is not tapped), without
// XInput 2.2 for moves, drags and releases, and for gesture events unless the server makes pinch
// gestures (XInput 2.4 and a device with gestures); pinches are then read from XInput 2.4 gesture
// events on the root, as magnify gestures, and cannot be held back either. X11 never disables a
// tap on its own. Any thread; callbacks run on their tap's executor.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Platform/Base/Result.hpp"
#include "Platform/Desktop/EventTaps.hpp"
#include "Platform/Desktop/x11/X11Errors.hpp"
#include "Platform/Runtime/Env.hpp"

namespace zelvora::desktop::x11 {

class X11EventTaps final : public EventTaps {
 public:
  // Its own connection to `displayName` (without one, the display DISPLAY names). `env` must
  // outlive it.
  static Result<std::unique_ptr<X11EventTaps>, X11OpenError> open(runtime::Env& env,
                                                                  std::optional<std::string> displayName = std::nullopt);
  // Gives up every grab; a press still on its way through the taps is released.
  ~X11EventTaps() override;
  X11EventTaps(const X11EventTaps&) = delete;
  X11EventTaps& operator=(const X11EventTaps&) = delete;

  std::optional<TapID> createTap(TapLocation location, TapPlacement placement, TapOptions options,
                                 std::uint64_t eventMask, TapCallback callback) override;
  void attachTap(TapID tap, runtime::Executor executor) override;
  void detachTap(TapID tap) override;
  void enableTap(TapID tap, bool enable) override;
  void invalidateTap(TapID tap) override;

  struct Core;

 private:
  explicit X11EventTaps(std::shared_ptr<Core> core) : core_(std::move(core)) {}

  std::shared_ptr<Core> core_;
};

}  // namespace zelvora::desktop::x11
