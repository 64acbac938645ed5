// The small floating windows of the deck furniture. A deck floating panel is borderless, never
// activates the application and never becomes key; it joins every space and stays put. The handle
// panel shows one collapsed deck and turns presses into a vertical drag along its edge, the
// pointer into hover reports and a right click into the deck's context menu; the grip panel drags
// a pinned deck as a group; the edge glow is a strip along a screen edge with a hint capsule
// beside the dragged pin, both click-through and kept out of screen captures. The deck presenter
// creates them, places them and answers their callbacks. Made in code only. Main actor only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "PinUI/DeckHandleView.hpp"
#include "Platform/UI/Model/UiContext.hpp"

namespace zelvora {

// A movement of the pointer on screen (y up).
struct DragVector {
  double dx = 0;
  double dy = 0;
  friend bool operator==(const DragVector&, const DragVector&) = default;
};

// A borderless, non-activating panel at `level` that never becomes key, is kept when closed, has a
// clear background, and casts a shadow exactly when it takes the mouse.
std::shared_ptr<ui::Window> makeDeckFloatingPanel(ui::UiContext& ui, int level, bool ignoresMouse);

class DeckHandlePanel {
 public:
  // Below this vertical movement a press stays a click.
  static constexpr double dragThreshold = 3;
  static constexpr double moveDuration = 0.2;

  // `icons` outlives the panel.
  DeckHandlePanel(ui::UiContext& ui, const L10n& l10n, DeckIconSource& icons);
  ~DeckHandlePanel();
  DeckHandlePanel(const DeckHandlePanel&) = delete;
  DeckHandlePanel& operator=(const DeckHandlePanel&) = delete;

  const std::shared_ptr<ui::Window>& panel() const { return panel_; }
  const std::shared_ptr<DeckHandleView>& handle() const { return handle_; }

  // True when the pointer enters the panel, false when it leaves.
  std::function<void(bool)> onHoverChange;
  // The bottom edge the panel should move to (screen coordinates); true for the last call of a drag.
  std::function<void(double, bool)> onDragAlongEdge;
  // The context menu of a right click; none shows nothing.
  std::function<std::shared_ptr<ui::Menu>()> menuProvider;
  bool isMenuOpen = false;
  bool isDraggingAlongEdge = false;

  // Moves the panel: nothing for the frame it has; animated over 0.2 s when asked, shown and motion
  // is not reduced; otherwise at once.
  void setFrame(const Rect& frame, bool animated);

 private:
  ui::UiContext& ui_;
  std::shared_ptr<ui::Window> panel_;
  std::shared_ptr<DeckHandleView> handle_;
  // Lets the host view find its panel only while the panel exists.
  std::shared_ptr<DeckHandlePanel*> self_;
};

class DeckGripPanel {
 public:
  DeckGripPanel(ui::UiContext& ui);
  DeckGripPanel(const DeckGripPanel&) = delete;
  DeckGripPanel& operator=(const DeckGripPanel&) = delete;

  const std::shared_ptr<ui::Window>& panel() const { return panel_; }
  // Shows the deck's name; the presenter sets its text.
  const std::shared_ptr<DeckHintCapsule>& capsule() const { return capsule_; }

  std::function<void(bool)> onHoverChange;
  // The pointer's whole movement since the press; true for the last call.
  std::function<void(DragVector, bool)> onDrag;
  bool isDragging = false;

 private:
  std::shared_ptr<ui::Window> panel_;
  std::shared_ptr<DeckHintCapsule> capsule_;
  std::shared_ptr<DeckGripPanel*> self_;
};

class DockEdgeGlowPanel {
 public:
  explicit DockEdgeGlowPanel(ui::UiContext& ui);
  DockEdgeGlowPanel(const DockEdgeGlowPanel&) = delete;
  DockEdgeGlowPanel& operator=(const DockEdgeGlowPanel&) = delete;

  const std::shared_ptr<ui::Window>& strip() const { return strip_; }
  const std::shared_ptr<ui::Window>& hint() const { return hint_; }
  const std::shared_ptr<DockEdgeGlowView>& glow() const { return glow_; }
  const std::shared_ptr<DeckHintCapsule>& hintLabel() const { return hintLabel_; }

  // Lights `edge` of the visible frame `screen` and puts the hint, showing `text`, beside `near` (the
  // dragged pin's frame) on its inner side, within the screen. The owner orders both windows out to
  // hide the glow.
  void show(DockEdge edge, const Rect& screen, const Rect& near, const std::string& text);

 private:
  std::shared_ptr<ui::Window> strip_;
  std::shared_ptr<ui::Window> hint_;
  std::shared_ptr<DockEdgeGlowView> glow_;
  std::shared_ptr<DeckHintCapsule> hintLabel_;
};

}  // namespace zelvora
