// The pin window's moves and sizes: dragging with snapping and deck drops, the window's size from
// the content and the zoom, an expanded or challenged web page's layout, and keeping the panel on a
// usable screen when the displays change.
#include <algorithm>

#include "PinUI/PinWindowController.hpp"
#include "PinUI/PinWindowGeometry.hpp"
#include "PinUI/ScreenPlacement.hpp"

namespace zelvora {

namespace {

// Where an expanded page is laid out when no screen is known at all.
const Rect defaultVisibleFrame{0, 0, 1440, 900};

Point offsetBy(Point point, Point from, Point to) { return Point{point.x + (to.x - from.x), point.y + (to.y - from.y)}; }

}  // namespace

// --- Dragging ---

Point PinWindowController::drag(Point proposedOrigin, bool snap) {
  if (!isUserVisible_) return panel_->frame().origin;
  if (!movedSinceMouseDown_) {
    finishSlideNow();
    dragStartTopLeft_ = currentTopLeft();
  }
  movedSinceMouseDown_ = true;
  const Point origin = snappedDragOrigin(proposedOrigin, snap);
  const auto web = webContent();
  if (!(web && web->isExpanded())) {
    if (auto delegate = this->delegate()) delegate->isDraggingTo(id_, Rect(origin, panel_->frame().size));
  }
  return origin;
}

Point PinWindowController::snappedDragOrigin(Point origin, bool snap) {
  suppressToolbarForGesture();
  if (isZooming()) finishInteractiveZoomAndCommit();
  const Size size = panel_->frame().size;
  auto& guides = runtime_.snapGuides();
  if (!snap) {
    guides.show({}, Rect());
    return origin;
  }
  const Rect proposed(origin, size);
  auto visible = ScreenPlacement::nearestScreen(proposed, screenVisibleFrames());
  if (!visible) visible = fallbackScreen();
  if (!visible) {
    guides.show({}, Rect());
    return origin;
  }
  const Snapping::Result result = Snapping::snap(proposed, obstacles(), *visible);
  const bool snapped = result.snappedX || result.snappedY;
  if (snapped && (!content_ || !content_->wasSnapped())) ui_.performHapticFeedback(ui::HapticPattern::alignment);
  if (content_) content_->setWasSnapped(snapped);
  Rect guideArea = *visible;
  for (const auto& screen : ui_.screens().screens()) {
    if (screen.visibleFrame == *visible) {
      guideArea = screen.frame;
      break;
    }
  }
  guides.show(result.guides, guideArea);
  return result.frame.origin;
}

void PinWindowController::dragEnded() {
  runtime_.snapGuides().show({}, Rect());
  endToolbarGestureSuppression();
  if (!movedSinceMouseDown_) return;
  movedSinceMouseDown_ = false;
  if (auto web = webContent(); web && web->isExpanded()) return;
  const std::optional<Point> start = dragStartTopLeft_;
  dragStartTopLeft_.reset();
  auto delegate = this->delegate();
  if (delegate && delegate->shouldConsumeDragEndingAt(id_, panel_->frame())) {
    if (start) panel_->setFrameTopLeftPoint(*start);
    placeAccessories();
    return;
  }
  const Point stored = originAfterMoveTo(currentTopLeft());
  if (originBeforeVerification_) originBeforeVerification_ = stored;
  spec_.display.setOrigin(stored);
  isRescuedToVisibleScreen_ = false;
  if (delegate) delegate->didMoveTo(id_, stored);
  placeAccessories();
}

Point PinWindowController::originAfterMoveTo(Point topLeft) {
  if (!presentedTopLeft_) return topLeft;
  const Point stored = offsetBy(spec_.display.origin(), *presentedTopLeft_, topLeft);
  presentedTopLeft_ = topLeft;
  return stored;
}

// --- Sizing ---

void PinWindowController::setPanelFrame(const Rect& frame) {
  panel_->setFrame(frame);
  if (content_) clickThroughBadge_->layoutIn(content_->bounds());
}

std::optional<Rect> PinWindowController::fallbackScreen() const {
  if (auto screen = panel_->screen()) return screen->visibleFrame;
  if (auto primary = ui_.screens().primary()) return primary->visibleFrame;
  return std::nullopt;
}

void PinWindowController::resize(std::optional<Point> anchor) {
  const auto web = webContent();
  const auto screens = screenVisibleFrames();
  if (web && web->isExpanded()) {
    auto visible = ScreenPlacement::nearestScreen(panel_->frame(), screens);
    if (!visible) visible = fallbackScreen();
    setPanelFrame(PinWindowGeometry::expandedFrame(panel_->frame(), web->preferredContentSize(),
                                                   visible.value_or(defaultVisibleFrame)));
    placeAccessories();
    return;
  }
  if (const auto verification = web ? web->verificationWindowSize() : std::nullopt) {
    if (!originBeforeVerification_) originBeforeVerification_ = currentTopLeft();
    const Rect rect(Point{originBeforeVerification_->x, originBeforeVerification_->y - verification->height},
                    *verification);
    auto visible = ScreenPlacement::nearestScreen(rect, screens);
    if (!visible) visible = fallbackScreen();
    setPanelFrame(visible ? ZoomGeometry::clampedToVisibleFrame(rect, *visible) : rect);
    placeAccessories();
    return;
  }

  Rect target;
  if (!anchor) {
    Point topLeft = currentTopLeft();
    if (presentedTopLeft_) {
      topLeft = *presentedTopLeft_;
    } else if (isRescuedToVisibleScreen_) {
      topLeft = spec_.display.origin();  // try the stored place again
    } else if (originBeforeVerification_) {
      topLeft = *originBeforeVerification_;  // back from a verification page
    }
    originBeforeVerification_.reset();
    const Size size = ZoomGeometry::scaledSize(contentSize_, spec_.display.zoom());
    const auto placed =
        ScreenPlacement::ensureVisible(Rect(Point{topLeft.x, topLeft.y - size.height}, size), screens,
                                       ScreenPlacement::edgeGap);
    isRescuedToVisibleScreen_ = placed.didMove;
    target = placed.frame;
  } else {
    const Rect start = zoomSession_ ? zoomSession_->startFrame : panel_->frame();
    const double startZoom = zoomSession_ ? zoomSession_->startZoom : spec_.display.zoom();
    const auto containing = std::find_if(screens.begin(), screens.end(),
                                         [&](const Rect& screen) { return screen.contains(*anchor); });
    std::optional<Rect> visible =
        containing != screens.end() ? std::optional<Rect>(*containing) : ScreenPlacement::nearestScreen(start, screens);
    if (!visible) visible = fallbackScreen();
    target = ZoomGeometry::anchoredFrame(start, contentSize_, *anchor, startZoom, spec_.display.zoom(), visible);
  }
  if (!(target == panel_->frame())) setPanelFrame(target);
  placeAccessories();
}

// --- A web page's own layout ---

void PinWindowController::expandedChanged(bool expanded) {
  cancelPendingZoom();
  toolbar_->setWebExpanded(expanded);
  if (expanded) {
    originBeforeExpand_ = currentTopLeft();
    resize();
    return;
  }
  if (originBeforeExpand_) {
    panel_->setFrameTopLeftPoint(*originBeforeExpand_);
    originBeforeExpand_.reset();
  }
  resize();
  reconcileScreenPlacement();
}

// --- Screens ---

void PinWindowController::reconcileScreenPlacement() {
  const auto screens = screenVisibleFrames();
  if (screens.empty() || presentedTopLeft_) return;
  const auto web = webContent();
  if (web && web->isExpanded()) {
    const auto placed = ScreenPlacement::ensureVisible(panel_->frame(), screens, ScreenPlacement::edgeGap);
    if (placed.didMove) {
      setPanelFrame(placed.frame);
      placeAccessories();
    }
    return;
  }
  if (web && web->verificationWindowSize()) {
    resize();
    return;
  }
  if (isZooming()) finishInteractiveZoomAndCommit();
  const Size size = panel_->frame().size;
  const Point origin = spec_.display.origin();
  const auto placed = ScreenPlacement::ensureVisible(Rect(Point{origin.x, origin.y - size.height}, size), screens,
                                                     ScreenPlacement::edgeGap);
  isRescuedToVisibleScreen_ = placed.didMove;
  if (!(placed.frame == panel_->frame())) {
    setPanelFrame(placed.frame);
    placeAccessories();
  }
}

}  // namespace zelvora
