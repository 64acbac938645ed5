// The presenter's share of dragging: the drop a dragged pin window would make (joining the deck
// whose handle is under the pointer, or docking at an outer edge, shown by the edge glow), the drop
// itself, and the grip that drags a named pinned deck as a whole.
#include <algorithm>
#include <set>
#include <utility>

#include "PinUI/DeckGeometry.hpp"
#include "PinUI/DeckPresenter.hpp"
#include "PinUI/L10nAccessors.hpp"
#include "PinUI/Snapping.hpp"

namespace zelvora {

using namespace ui;

namespace {

Point topLeftOf(const Rect& frame) { return {frame.minX(), frame.maxY()}; }

Rect frameAt(Point topLeft, Size size) { return {topLeft.x, topLeft.y - size.height, size.width, size.height}; }

}  // namespace

std::optional<DeckPresenter::DropAction> DeckPresenter::dropAction() const {
  if (!dropTarget_) return std::nullopt;
  return dropTarget_->action;
}

// --- Dragging a pin window ---

std::optional<PinDeckID> DeckPresenter::joinTarget(Point pointer, const PinID& pin) const {
  const auto own = deckOf_.find(pin);
  for (const auto& [deckID, panel] : handles_) {
    const auto resting = restingHandleFrames_.find(deckID);
    const Rect frame = resting != restingHandleFrames_.end() ? resting->second : panel->panel()->frame();
    // Over its own deck's handle a pin joins nothing; the dock test decides.
    if (own != deckOf_.end() && own->second == deckID) continue;
    if (frame.insetBy(-joinSlack, -joinSlack).contains(pointer)) return deckID;
  }
  return std::nullopt;
}

void DeckPresenter::pinDragging(const PinID& pin, const Rect& frame) {
  draggingPin_ = pin;
  const Point pointer = ui_.pointer().mouseLocation();
  const std::optional<DropAction> previous = dropAction();

  if (const auto joined = joinTarget(pointer, pin)) {
    dropTarget_ = DropTarget{pin, DropAction::join(*joined)};
    hideGlow();
  } else {
    const std::vector<Rect> usable = screens();
    const auto placement = DeckGeometry::dockTarget(frame, pointer, usable);
    const auto screen = placement ? DeckGeometry::dockScreen(placement->edge, frame.midY(), usable) : std::nullopt;
    if (placement && screen) {
      dropTarget_ = DropTarget{pin, DropAction::dock(*placement)};
      glow_.show(placement->edge, *screen, frame, dockHint(placement->edge));
    } else {
      dropTarget_.reset();
      hideGlow();
    }
  }
  // Only a changed drop restyles the handles: this runs on every pointer move.
  if (dropAction() != previous) layoutHandles();
}

bool DeckPresenter::pinDragEnded(const PinID& pin) {
  draggingPin_.reset();
  hideGlow();
  const std::optional<DropTarget> target = std::exchange(dropTarget_, std::nullopt);
  if (target && target->pin == pin) {
    layoutHandles();  // the join target's handle loses its drop style
    onDrop(pin, target->action);
    return true;
  }
  keepDroppedPosition(pin);
  return false;
}

void DeckPresenter::keepDroppedPosition(const PinID& pin) {
  const auto window = windowOf(pin);
  if (!window) return;
  const Point dropped = topLeftOf(window->frame());
  if (expanded_) {
    const auto shown = expanded_->topLefts.find(pin);
    if (shown != expanded_->topLefts.end()) shown->second = dropped;
  }
  if (const auto pop = popped_.find(pin); pop != popped_.end()) pop->second.topLeft = dropped;
}

std::string DeckPresenter::dockHint(DockEdge edge) const {
  const L10n::Deck texts(l10n_);
  return edge == DockEdge::left ? texts.dropToDockLeft() : texts.dropToDockRight();
}

void DeckPresenter::hideGlow() {
  glow_.strip()->orderOut();
  glow_.hint()->orderOut();
}

// --- Hovering a pin window and the grip ---

void DeckPresenter::pinHover(const PinID& pin, bool inside) {
  if (!inside) {
    gripShowWork_.cancel();
    scheduleGripHideCheck();
    return;
  }
  const auto member = deckOf_.find(pin);
  const PinDeck* owner = member == deckOf_.end() ? nullptr : deck(member->second);
  if (owner && owner->mode == DeckMode::pinned() && owner->name && members(owner->id).size() >= 2 && !allHidden_) {
    if (expanded_ && expanded_->deck == owner->id) return;
    gripShowWork_.cancel();
    gripShowWork_ = ui_.queue().after(gripShowDelay, whileAlive([this, deckID = owner->id] { showGrip(deckID); }));
  }
  if (owner && popped_.contains(pin)) expand(owner->id);
}

void DeckPresenter::showGrip(const PinDeckID& deckID) {
  const PinDeck* owner = deck(deckID);
  const auto bounds = owner ? groupBounds(deckID) : std::nullopt;
  if (!bounds) return;
  gripDeck_ = deckID;
  const auto& capsule = grip_.capsule();
  capsule->setText(owner->name.value_or(""));
  const Rect frame{bounds->minX(), bounds->maxY() + DeckGeometry::gap * 0.5, capsule->fittingSize().width,
                   DeckHintCapsule::height};
  grip_.panel()->setFrame(frame);
  grip_.panel()->orderFrontRegardless();
  scheduleGripHideCheck();
}

std::optional<Rect> DeckPresenter::groupBounds(const PinDeckID& deckID) const {
  std::optional<Rect> bounds;
  for (const auto& pin : members(deckID)) {
    const auto window = windowOf(pin);
    if (!window) continue;
    bounds = bounds ? bounds->unionWith(window->frame()) : window->frame();
  }
  return bounds;
}

void DeckPresenter::scheduleGripHideCheck() {
  if (!gripDeck_ || gripHideTimer_) return;
  // The common mode keeps the check running while a menu or a drag is tracked.
  const UiTimer::Options options{gripHideInterval, {}, true, RunLoopMode::common};
  const auto check = whileAlive([this] { checkGripHover(); });
  gripHideTimer_ = ui_.scheduleTimer(options, [check](UiTimer&) { check(); });
}

void DeckPresenter::checkGripHover() {
  if (!gripDeck_ || grip_.isDragging) return;
  const Point pointer = ui_.pointer().mouseLocation();
  const bool nearGrip = grip_.panel()->frame().insetBy(-gripSlack, -gripSlack).contains(pointer);
  const auto bounds = groupBounds(*gripDeck_);
  const bool nearGroup = bounds && bounds->insetBy(-gripSlack, -gripSlack).contains(pointer);
  if (!nearGrip && !nearGroup) hideGrip();
}

void DeckPresenter::hideGrip() {
  // A drag the grip loses ends here: its corners must not carry over to the next one.
  endGroupDrag();
  gripShowWork_.cancel();
  if (gripHideTimer_) gripHideTimer_->invalidate();
  gripHideTimer_.reset();
  gripDeck_.reset();
  grip_.panel()->orderOut();
}

// --- Dragging a pinned deck by its grip ---

void DeckPresenter::endGroupDrag() {
  if (!gripDragStart_) return;  // a pin drag may own the glow
  gripDragStart_.reset();
  gripStartFrame_.reset();
  hideGlow();
}

void DeckPresenter::dragGroup(DragVector delta, bool ended) {
  if (!gripDeck_) return;
  const PinDeckID deckID = *gripDeck_;
  const std::vector<DeckPinWindowEntry> all = windows();
  const std::vector<PinID> group = members(deckID);
  const std::set<PinID> memberSet(group.begin(), group.end());
  std::map<PinID, std::shared_ptr<DeckPinWindow>> byPin;
  for (const auto& entry : all) {
    if (entry.window) byPin.emplace(entry.pin, entry.window);
  }

  if (!gripDragStart_) {
    std::map<PinID, Point> corners;
    for (const auto& pin : group) corners.emplace(pin, topLeftOf(byPin.at(pin)->frame()));
    gripDragStart_ = std::move(corners);
    gripStartFrame_ = grip_.panel()->frame();
  }
  Rect start = Rect::null();
  for (const auto& [pin, corner] : *gripDragStart_) {
    const auto window = byPin.find(pin);
    if (window != byPin.end()) start = start.unionWith(frameAt(corner, window->second->frame().size));
  }
  if (start.isNull()) {
    if (ended) endGroupDrag();
    return;
  }

  // Snapped like a single pin against the other shown windows and the screen it moves onto; off
  // every screen it follows the pointer as it is.
  const Rect moved = start.offsetBy(delta.dx, delta.dy);
  const std::vector<Rect> usable = screens();
  DragVector shift = delta;
  const auto screen = std::find_if(usable.begin(), usable.end(), [&](const Rect& s) { return s.intersects(moved); });
  if (screen != usable.end()) {
    std::vector<Rect> others;
    for (const auto& entry : all) {
      if (entry.window && !memberSet.contains(entry.pin) && entry.window->isShownOnScreen()) {
        others.push_back(entry.window->frame());
      }
    }
    const Rect snapped = Snapping::snap(moved, others, *screen).frame;
    shift = {delta.dx + snapped.minX() - moved.minX(), delta.dy + snapped.minY() - moved.minY()};
  }

  const Rect target = start.offsetBy(shift.dx, shift.dy);
  auto placement = DeckGeometry::dockTarget(target, std::nullopt, usable);
  const auto dockScreen = placement ? DeckGeometry::dockScreen(placement->edge, target.midY(), usable) : std::nullopt;
  if (!dockScreen) placement.reset();
  if (placement) {
    glow_.show(placement->edge, *dockScreen, target, dockHint(placement->edge));
  } else {
    hideGlow();
  }

  const std::map<PinID, Point> corners = *gripDragStart_;
  if (!ended) {
    for (const auto& [pin, corner] : corners) {
      const auto window = byPin.find(pin);
      if (window != byPin.end()) window->second->move({corner.x + shift.dx, corner.y + shift.dy});
    }
    grip_.panel()->setFrameOrigin({gripStartFrame_->minX() + shift.dx, gripStartFrame_->minY() + shift.dy});
    return;
  }

  endGroupDrag();
  if (!placement) {
    std::map<PinID, Point> destinations;
    for (const auto& [pin, corner] : corners) destinations.emplace(pin, Point{corner.x + shift.dx, corner.y + shift.dy});
    onMoveMembers(destinations);  // the grip stays where the last move put it
    return;
  }
  // Docking: the windows go back to where they began; the docked layout takes them from there.
  for (const auto& [pin, corner] : corners) {
    const auto window = byPin.find(pin);
    if (window != byPin.end()) window->second->move(corner);
  }
  hideGrip();
  onSetMode(deckID, DeckMode::docked(*placement));
}

}  // namespace zelvora
