#include "PinUI/DeckPanels.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "PinUI/DeckGeometry.hpp"

namespace zelvora {

using namespace ui;

namespace {

constexpr char kGripSymbol[] = "line.3.horizontal";
constexpr char kHintSymbol[] = "rectangle.righthalf.inset.filled.arrow.right";
// The handle's move: quick at first, settling softly.
constexpr CubicBezier kMoveCurve{0.2, 0.9, 0.3, 1.0};

// Rebuilt at every update: one area over the bounds, also while the application is inactive.
void trackBounds(View& view) {
  for (const auto& area : std::vector<TrackingArea>(view.trackingAreas())) view.removeTrackingArea(area.identifier);
  view.addTrackingArea({view.bounds(), TrackingOption::mouseEnteredAndExited | TrackingOption::activeAlways |
                                           TrackingOption::inVisibleRect});
}

// Whether `pointInSuperview` lies inside the view's bounds.
bool holds(const View& view, Point pointInSuperview) {
  const auto parent = view.superview();
  return view.bounds().contains(view.convert(pointInSuperview, parent.get()));
}

// What both panels' content views share: the content fills the view, the pointer entering and
// leaving the bounds is reported to the panel, and the first click counts even while the
// application is inactive. The panel is reached only while it exists.
template <class Panel, class Content>
class DeckHostView : public View {
 public:
  DeckHostView(UiContext& ui, std::weak_ptr<Panel*> owner, std::shared_ptr<Content> content)
      : ui_(ui), content_(std::move(content)), owner_(std::move(owner)) {
    addSubview(content_);
  }

  void layout() override { content_->setFrame(bounds()); }
  void updateTrackingAreas() override { trackBounds(*this); }
  void mouseEntered(const Event&) override { hover(true); }
  void mouseExited(const Event&) override { hover(false); }
  bool acceptsFirstMouse(const Event&) const override { return true; }

 protected:
  Panel* panel() const {
    auto owner = owner_.lock();
    return owner ? *owner : nullptr;
  }

  UiContext& ui_;
  std::shared_ptr<Content> content_;

 private:
  void hover(bool inside) {
    auto* owner = panel();
    if (owner && owner->onHoverChange) owner->onHoverChange(inside);
  }

  std::weak_ptr<Panel*> owner_;
};

// The handle panel's content: presses become a vertical drag along the edge, a right click the
// deck's context menu.
class DeckHandleHostView final : public DeckHostView<DeckHandlePanel, DeckHandleView> {
 public:
  using DeckHostView::DeckHostView;

  // The keep-here button takes its own clicks; anywhere else the host takes them.
  std::shared_ptr<View> hitTest(Point pointInSuperview) override {
    auto hit = View::hitTest(pointInSuperview);
    const auto& button = content_->keepHereButton();
    for (auto view = hit; view; view = view->superview()) {
      if (view == button) return hit;
    }
    return holds(*this, pointInSuperview) ? shared_from_this() : nullptr;
  }

  bool mouseDown(const Event& event) override {
    if (auto panelWindow = window()) {
      dragStart_ = DragStart{event.locationInScreen.y, panelWindow->frame().minY()};
      dragged_ = false;
    }
    return true;
  }

  bool mouseDragged(const Event& event) override {
    if (!dragStart_) return true;
    const double y = event.locationInScreen.y;
    if (!dragged_ && std::abs(y - dragStart_->mouseY) <= DeckHandlePanel::dragThreshold) return true;
    dragged_ = true;
    if (auto* owner = panel()) {
      owner->isDraggingAlongEdge = true;
      if (owner->onDragAlongEdge) owner->onDragAlongEdge(dragStart_->frameMinY + y - dragStart_->mouseY, false);
    }
    return true;
  }

  bool mouseUp(const Event&) override {
    auto panelWindow = window();
    if (dragged_ && panelWindow) {
      if (auto* owner = panel()) {
        owner->isDraggingAlongEdge = false;
        // Where the presenter has put the panel by now, not where the pointer is.
        if (owner->onDragAlongEdge) owner->onDragAlongEdge(panelWindow->frame().minY(), true);
      }
    }
    dragStart_.reset();
    return true;
  }

  bool rightMouseDown(const Event& event) override {
    auto* owner = panel();
    if (!owner || !owner->menuProvider) return true;
    auto menu = owner->menuProvider();
    if (!menu) return true;
    owner->isMenuOpen = true;
    ui_.menus().popUpContextMenu(menu, event);  // returns once the menu has closed
    // The panel may have gone while the menu was open.
    if (auto* after = panel()) after->isMenuOpen = false;
    return true;
  }

 private:
  struct DragStart {
    double mouseY;
    double frameMinY;
  };

  std::optional<DragStart> dragStart_;
  bool dragged_ = false;
};

// The grip panel's content: a press drags the pinned deck as a group.
class DeckGripHostView final : public DeckHostView<DeckGripPanel, DeckHintCapsule> {
 public:
  using DeckHostView::DeckHostView;

  std::shared_ptr<View> hitTest(Point pointInSuperview) override {
    return frame().contains(pointInSuperview) ? shared_from_this() : nullptr;
  }

  bool mouseDown(const Event& event) override {
    start_ = event.locationInScreen;
    if (auto* owner = panel()) owner->isDragging = true;
    content_->setHighlighted(true);
    ui_.cursor().push(CursorKind::closedHand);
    return true;
  }

  bool mouseDragged(const Event& event) override {
    if (!start_) return true;
    auto* owner = panel();
    if (owner && owner->onDrag) owner->onDrag(offset(event), false);
    return true;
  }

  bool mouseUp(const Event& event) override {
    if (!start_) return true;
    const DragVector moved = offset(event);
    start_.reset();
    ui_.cursor().pop();
    content_->setHighlighted(false);
    if (auto* owner = panel()) {
      owner->isDragging = false;
      if (owner->onDrag) owner->onDrag(moved, true);
    }
    return true;
  }

 private:
  DragVector offset(const Event& event) const {
    return {event.locationInScreen.x - start_->x, event.locationInScreen.y - start_->y};
  }

  std::optional<Point> start_;
};

}  // namespace

std::shared_ptr<Window> makeDeckFloatingPanel(UiContext& ui, int level, bool ignoresMouse) {
  WindowStyle style;
  style.nonActivating = true;
  style.keyPolicy = KeyPolicy::never;
  auto panel = ui.windows().makeWindow({}, style);
  panel->setLevel(level);
  panel->setReleasedWhenClosed(false);
  panel->setOpaque(false);
  panel->setBackgroundColor(Color::clear());
  panel->setHasShadow(!ignoresMouse);
  panel->setIgnoresMouseEvents(ignoresMouse);
  panel->setCollectionBehavior(CollectionBehavior::canJoinAllSpaces | CollectionBehavior::stationary |
                               CollectionBehavior::ignoresCycle | CollectionBehavior::fullScreenAuxiliary);
  return panel;
}

// --- DeckHandlePanel ---

DeckHandlePanel::DeckHandlePanel(UiContext& ui, const L10n& l10n, DeckIconSource& icons)
    : ui_(ui),
      panel_(makeDeckFloatingPanel(ui, WindowLevel::floating, false)),
      handle_(DeckHandleView::make(ui, l10n, icons)),
      self_(std::make_shared<DeckHandlePanel*>(this)) {
  panel_->setContentView(std::make_shared<DeckHandleHostView>(ui, self_, handle_));
}

DeckHandlePanel::~DeckHandlePanel() = default;

void DeckHandlePanel::setFrame(const Rect& frame, bool animated) {
  if (frame == panel_->frame()) return;
  if (animated && panel_->isVisible() && !ui_.prefersReducedMotion()) {
    const auto duration = std::chrono::duration_cast<runtime::Duration>(std::chrono::duration<double>(moveDuration));
    panel_->animateFrame(frame, duration, kMoveCurve);
    return;
  }
  panel_->setFrame(frame);
}

// --- DeckGripPanel ---

DeckGripPanel::DeckGripPanel(UiContext& ui)
    : panel_(makeDeckFloatingPanel(ui, WindowLevel::floating, false)),
      capsule_(std::make_shared<DeckHintCapsule>(ui, kGripSymbol)),
      self_(std::make_shared<DeckGripPanel*>(this)) {
  panel_->setContentView(std::make_shared<DeckGripHostView>(ui, self_, capsule_));
}

// --- DockEdgeGlowPanel ---

DockEdgeGlowPanel::DockEdgeGlowPanel(UiContext& ui)
    : strip_(makeDeckFloatingPanel(ui, WindowLevel::aboveFloating, true)),
      hint_(makeDeckFloatingPanel(ui, WindowLevel::aboveFloating, true)),
      glow_(std::make_shared<DockEdgeGlowView>(ui)),
      hintLabel_(std::make_shared<DeckHintCapsule>(ui, kHintSymbol)) {
  // Never in a screenshot or a shared screen.
  strip_->setSharingType(SharingType::none);
  hint_->setSharingType(SharingType::none);
  strip_->setContentView(glow_);
  hint_->setContentView(hintLabel_);
}

void DockEdgeGlowPanel::show(DockEdge edge, const Rect& screen, const Rect& near, const std::string& text) {
  const double stripWidth = DockEdgeGlowView::stripWidth;
  const double margin = DeckGeometry::verticalMargin;
  const double stripX = edge == DockEdge::right ? screen.maxX() - stripWidth : screen.minX();
  strip_->setFrame({stripX, screen.minY() + margin, stripWidth, screen.height() - 2 * margin});
  strip_->orderFrontRegardless();

  hintLabel_->setText(text);
  const double width = hintLabel_->fittingSize().width;
  const double height = DeckHintCapsule::height;
  const Rect shared = near.intersection(screen);
  double x = 0;
  if (edge == DockEdge::left) {
    const double inner = shared.isNull() ? screen.minX() : shared.maxX();
    x = std::min(inner + DeckGeometry::gap, screen.maxX() - width);
  } else {
    const double inner = shared.isNull() ? screen.maxX() : shared.minX();
    x = std::max(screen.minX(), inner - width - DeckGeometry::gap);
  }
  const double y = std::min(screen.maxY() - height, std::max(screen.minY(), near.maxY() - height));
  hint_->setFrame({x, y, width, height});
  hint_->orderFrontRegardless();
}

}  // namespace zelvora
