// PickingCommands: the application delegate's commands around picking: starting, ending and
// handing off a pick, where new pins open, web pins from browser picks, hiding and showing all pins,
// bringing a pin's source forward, and routing pinches to the pin window under the pointer. It also
// answers the picker adapter's callbacks. Owned by the delegate; every handler it gives out holds it
// weakly and does nothing, or answers a neutral value, once it is gone. Made with make(); main actor
// only.
#pragma once

#include <memory>
#include <optional>
#include <set>

#include "PinBridge/BridgeClient.hpp"
#include "PinCore/PointerEvent.hpp"
#include "Zelvora/PickingPorts.hpp"

namespace zelvora {

class PickingCommands : public std::enable_shared_from_this<PickingCommands> {
 public:
  // The least size of a web pin before the zoom.
  static constexpr Size kLeastWebPinSize{48, 36};
  // The longest side taken from a browser pick before the zoom: beyond it no window can be mapped.
  static constexpr double kGreatestWebPinSide = 16384;

  // `ports` outlives the commands.
  static std::shared_ptr<PickingCommands> make(PickingPorts& ports);
  PickingCommands(const PickingCommands&) = delete;
  PickingCommands& operator=(const PickingCommands&) = delete;

  // True when a pick was started, handed off or ended; false when picking could not start.
  bool startPicking(bool fromMenuBar);
  // Picks a pin's target again: the next pin takes its place. False when picking could not start.
  bool repick(const PinID& pin);
  void toggleAllPins();
  bool pinsHidden() const { return pinsHidden_; }
  // The status menu's choice of a pin.
  void selectPin(const PinID& pin);
  void expandOrBringSource(const PinID& pin);
  // Where a new pin of that size opens (top-left corner, y up).
  Point initialOrigin(Size size);
  // The bridge's pick of a page element becomes a web pin.
  void pinWebTarget(const WebPickPayload& payload, const BridgeClient& client);
  // The web pin's window size for a browser pick (before placement).
  static Size webPinSize(const WebPickPayload& payload);

  // Pins to freeze on their first frame.
  std::set<PinID>& pendingAutoFreeze() { return pendingAutoFreeze_; }

  // The adapter's callbacks and the pin windows' picking steps, each holding the commands weakly.
  PickerHandlers pickerHandlers();

  // Starts the pinch interception once a pin window exists; a failed start is tried at the next call.
  void startMagnifyInterceptionIfNeeded();
  PointerDecision routeMagnify(const MagnifyGesture& gesture);
  const std::optional<PinID>& magnifyTarget() const { return magnifyTarget_; }

 private:
  struct Passkey {};

 public:
  PickingCommands(Passkey, PickingPorts& ports) : ports_(ports) {}

 private:
  bool handOffToBrowser(bool fromMenuBar);
  bool shouldInterceptChrome(const AppWindow& window);
  void handOff(const AppWindow& window);
  void reportStartError(const PickerStartError& error);

  PickingPorts& ports_;
  bool pinsHidden_ = false;
  std::set<PinID> pendingAutoFreeze_;
  RegistrationRef magnifyInterception_;
  std::optional<PinID> magnifyTarget_;
};

}  // namespace zelvora
