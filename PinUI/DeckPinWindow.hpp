// DeckPinWindow: what the deck presenter needs of one pin window: whether it is meant to be and is
// on screen, showing and hiding it (at once or sliding at a screen edge), presenting it at a point
// other than its stored origin or moving it with its deck, its frames, and whether the user is
// busy with it. The pin window controller implements it; the presenter never changes a stored
// origin through it. Main actor only.
#pragma once

#include <optional>

#include "PinCore/PinDeck.hpp"
#include "Platform/Geometry/Rect.hpp"

namespace zelvora {

class DeckPinWindow {
 public:
  virtual ~DeckPinWindow() = default;

  // The user-visible flag: set from creation, by setVisible and slideIn, cleared by slideOut.
  virtual bool isUserVisible() const = 0;
  // The panel is on screen now, also while a slide-out runs.
  virtual bool isShownOnScreen() const = 0;
  // The window moved since the last press, its toolbar menu is open or its web page is expanded
  // or challenged.
  virtual bool isInteracting() const = 0;

  // Shows or hides the window at once, settling any slide in progress.
  virtual void setVisible(bool visible) = 0;
  // With a point, shows the panel's top-left there (nothing when it is there already); with none,
  // puts it back at its stored origin (nothing when no point is presented, or while it slides out).
  virtual void present(std::optional<Point> topLeft) = 0;
  // Moves the panel's top-left to the point at once (a deck dragged as a whole), its toolbar hidden;
  // neither the stored origin nor the presented point changes.
  virtual void move(Point) {}
  // Slides the window in from the edge; nothing when it is meant to be visible already.
  virtual void slideIn(DockEdge edge) = 0;
  // Slides the window out toward the edge; nothing unless it is meant to be visible.
  virtual void slideOut(DockEdge edge) = 0;
  // Orders the window to the front when it is meant to be visible.
  virtual void bringToFront() = 0;

  // The top-left point the window is presented at instead of its stored origin, if any.
  virtual std::optional<Point> presentedTopLeft() const = 0;
  // The panel's current frame (global, y up).
  virtual Rect frame() const = 0;
  // The frame at the stored origin: the stored top-left with the panel's current size.
  virtual Rect pinnedFrame() const = 0;
};

}  // namespace zelvora
