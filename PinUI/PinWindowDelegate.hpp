// PinWindowDelegate: where a pin window reports the user's intents, moves, drags, hover and
// diagnostics, and asks for the screens, the other pins' frames, the capabilities and the deck
// context. The application implements it once for all pin windows; a window holds it weakly.
// Only perform, didMoveTo and framesOfOtherPins must be written; the rest have working defaults.
// Main executor.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "PinCore/Capability.hpp"
#include "PinCore/PinEvent.hpp"
#include "PinCore/PinID.hpp"
#include "PinUI/DeckMenuContext.hpp"
#include "PinUI/PinAction.hpp"
#include "Platform/Geometry/Rect.hpp"
#include "Platform/UI/Model/Screen.hpp"

namespace zelvora {

class PinWindowDelegate {
 public:
  // `screens` (read for the default usable frames) outlives the delegate.
  explicit PinWindowDelegate(const ui::ScreenList& screens) : screens_(screens) {}
  virtual ~PinWindowDelegate() = default;
  PinWindowDelegate(const PinWindowDelegate&) = delete;
  PinWindowDelegate& operator=(const PinWindowDelegate&) = delete;

  // Every action the window sends.
  virtual void perform(const PinID& pin, const PinAction& action) = 0;
  // The user dragged the pin to a new place; `topLeft` is the origin to store.
  virtual void didMoveTo(const PinID& pin, Point topLeft) = 0;
  // Every state a web pin's view reports. Ignored by default.
  virtual void didChangeWebState(const PinID& pin, PinState state);
  // Zoom diagnostics of the window and of a web pin's view. Ignored by default.
  virtual void didLogDiagnostic(const PinID& pin, const std::string& message);
  // The frames of every other pin window: obstacles for the toolbar and snap candidates.
  virtual std::vector<Rect> framesOfOtherPins(const PinID& excluding) = 0;
  // The visible frames of the screens a pin may use; by default every screen's, in the list's order.
  virtual std::vector<Rect> usableScreenVisibleFrames() const;
  // What the pin's operations are derived from; by default an empty table, in which every
  // capability reads as not probed yet.
  virtual CapabilityTable pinCapabilities() const;
  // Each drag step, with the window frame at its new (snapped) origin. Ignored by default.
  virtual void isDraggingTo(const PinID& pin, const Rect& frame);
  // Once when a drag ends, with the final frame: true when the drop was taken (by a deck, say) and
  // the window goes back without storing a move. By default never.
  virtual bool shouldConsumeDragEndingAt(const PinID& pin, const Rect& frame);
  // The pointer entered or left the pin's content or toolbar. Ignored by default.
  virtual void hoverChanged(const PinID& pin, bool hovering);
  // The deck situation for the card menu; none leaves the deck items out, as by default.
  virtual std::optional<DeckMenuContext> deckMenuContext(const PinID& pin);
  // The toolbar moved, appeared or hid (none while hidden). Ignored by default.
  virtual void toolbarFrameChanged(const PinID& pin, const std::optional<Rect>& frame);

 private:
  const ui::ScreenList& screens_;
};

}  // namespace zelvora
