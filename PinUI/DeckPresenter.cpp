#include "PinUI/DeckPresenter.hpp"

#include <algorithm>
#include <cmath>

#include "PinUI/DeckGeometry.hpp"

namespace zelvora {

using namespace ui;

namespace {

std::vector<Rect> visibleFrames(const ScreenList& list) {
  std::vector<Rect> frames;
  for (const auto& screen : list.screens()) frames.push_back(screen.visibleFrame);
  return frames;
}

}  // namespace

DeckPresenter::DeckPresenter(UiContext& ui, L10n& l10n, DeckIconSource& icons)
    : windows([] { return std::vector<DeckPinWindowEntry>(); }),
      memberInfo([](const PinID&) { return std::optional<MemberInfo>(); }),
      screens([&ui] { return visibleFrames(ui.screens()); }),
      popsOnChange([] { return true; }),
      onSetMode([](const PinDeckID&, const DeckMode&) {}),
      onMoveMembers([](const std::map<PinID, Point>&) {}),
      onDrop([](const PinID&, const DropAction&) {}),
      onHiddenPinsChanged([](const std::set<PinID>&) {}),
      menuForDeck([](const PinDeckID&) { return std::shared_ptr<Menu>(); }),
      ui_(ui),
      l10n_(l10n),
      icons_(icons),
      glow_(ui),
      grip_(ui) {
  // The panels, observers and pending work all die with the presenter, so `this` never dangles.
  grip_.onHoverChange = [this](bool) { scheduleGripHideCheck(); };
  grip_.onDrag = [this](DragVector delta, bool ended) { dragGroup(delta, ended); };
  screenObserver_ = ui_.screens().observe([this] {
    refresh();
    if (expanded_) expand(expanded_->deck);  // laid out again for the new screens
  });
  languageObserver_ = l10n_.observeLanguageChange([this] {
    for (const auto& entry : handles_) entry.second->handle()->refresh();
    layoutHandles();  // handle widths follow their texts
  });
}

DeckPresenter::~DeckPresenter() = default;

const PinDeck* DeckPresenter::deck(const PinDeckID& id) const {
  const auto found = std::find_if(decks_.begin(), decks_.end(), [&](const PinDeck& deck) { return deck.id == id; });
  return found == decks_.end() ? nullptr : &*found;
}

// --- Membership and placement ---

void DeckPresenter::update(std::vector<PinDeck> decks, const std::map<PinID, PinDeckID>& membership) {
  decks_ = std::move(decks);
  deckOf_.clear();
  for (const auto& [pin, deckID] : membership) {
    if (deck(deckID)) deckOf_.emplace(pin, deckID);
  }
  if (expanded_) {
    const PinDeck* open = deck(expanded_->deck);
    if (!open || !open->mode.isDocked()) expanded_.reset();
  }
  std::erase_if(popped_, [&](const auto& entry) {
    const auto member = deckOf_.find(entry.first);
    const PinDeck* owner = member == deckOf_.end() ? nullptr : deck(member->second);
    return !owner || owner->mode == DeckMode::pinned();  // dropping the pop cancels its end
  });
  refresh();
}

DeckPinSituation DeckPresenter::situation(const PinID& pin) const {
  DeckPinSituation situation;
  situation.allHidden = allHidden_;
  const auto member = deckOf_.find(pin);
  const PinDeck* owner = member == deckOf_.end() ? nullptr : deck(member->second);
  if (!owner) return situation;
  situation.mode = owner->mode;
  if (expanded_ && expanded_->deck == owner->id) {
    const auto point = expanded_->topLefts.find(pin);
    if (point != expanded_->topLefts.end()) situation.expandedTopLeft = point->second;
  }
  if (const auto pop = popped_.find(pin); pop != popped_.end()) situation.poppedTopLeft = pop->second.topLeft;
  return situation;
}

void DeckPresenter::refresh() {
  std::set<PinID> hidden;
  std::set<PinID> docked;
  for (const auto& [pin, window] : windows()) {
    if (!window) continue;
    const DeckPinSituation pinSituation = situation(pin);
    const DeckWindowPlacement placement = deckWindowPlacement(pinSituation);
    const std::optional<DockEdge> slideEdge = deckSlideEdge(pinSituation);
    applyDeckPlacement(*window, placement, slideEdge);
    if (placement.shown) continue;
    hidden.insert(pin);
    if (slideEdge) docked.insert(pin);
  }
  reportHidden(hidden, docked);
  layoutHandles();
  if (gripDeck_) {
    const PinDeck* owner = deck(*gripDeck_);
    if (!owner || owner->mode != DeckMode::pinned() || allHidden_) hideGrip();
  }
}

void DeckPresenter::setAllHidden(bool hidden) {
  if (hidden == allHidden_) return;
  allHidden_ = hidden;
  if (hidden) collapse();
  refresh();
}

void DeckPresenter::setHiddenFromScreenshots(bool hidden) {
  hiddenFromScreenshots_ = hidden;
  for (const auto& entry : handles_) applySharingType(*entry.second->panel());
  applySharingType(*grip_.panel());
}

void DeckPresenter::applySharingType(Window& panel) const {
  panel.setSharingType(hiddenFromScreenshots_ ? SharingType::none : SharingType::readOnly);
}

// --- Hidden-pin report ---

void DeckPresenter::reportHidden(const std::set<PinID>& hidden, const std::set<PinID>& docked) {
  const runtime::Instant now = ui_.queue().now();
  std::erase_if(hiddenSince_, [&](const auto& entry) { return !hidden.contains(entry.first); });
  for (const auto& pin : hidden) hiddenSince_.try_emplace(pin, now);

  std::set<PinID> report = hidden;
  std::optional<runtime::Instant> earliestInGrace;
  for (const auto& [pin, since] : hiddenSince_) {
    if (!docked.contains(pin) || now - since >= hiddenGrace) continue;
    report.erase(pin);
    if (!earliestInGrace || since < *earliestInGrace) earliestInGrace = since;
  }
  if (report != lastHidden_) {
    lastHidden_ = report;
    onHiddenPinsChanged(lastHidden_);
  }
  pauseCheck_.cancel();
  if (earliestInGrace) {
    const runtime::Duration delay = hiddenGrace - (now - *earliestInGrace) + recheckSlack;
    pauseCheck_ = ui_.queue().after(delay, [this] { refresh(); });
  }
}

// --- Handles ---

std::vector<PinID> DeckPresenter::members(const PinDeckID& deckID) const {
  std::vector<std::pair<PinID, double>> tops;
  for (const auto& [pin, window] : windows()) {
    const auto member = deckOf_.find(pin);
    if (!window || member == deckOf_.end() || member->second != deckID) continue;
    tops.emplace_back(pin, window->pinnedFrame().maxY());
  }
  std::stable_sort(tops.begin(), tops.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  std::vector<PinID> pins;
  pins.reserve(tops.size());
  for (const auto& entry : tops) pins.push_back(entry.first);
  return pins;
}

void DeckPresenter::layoutHandles() {
  std::vector<const PinDeck*> shown;
  if (!allHidden_) {
    for (const auto& candidate : decks_) {
      if (candidate.mode.isDocked() && !members(candidate.id).empty()) shown.push_back(&candidate);
    }
  }
  std::erase_if(handles_, [&](auto& entry) {
    const bool keeps = std::any_of(shown.begin(), shown.end(), [&](const PinDeck* d) { return d->id == entry.first; });
    if (keeps) return false;
    entry.second->panel()->orderOut();
    restingHandleFrames_.erase(entry.first);
    handleLifts_.erase(entry.first);
    handleHeldUntil_.erase(entry.first);
    return true;
  });

  const std::vector<Rect> usable = screens();
  std::map<DockEdge, std::vector<std::pair<PinDeckID, Rect>>> byEdge;
  for (const PinDeck* docked : shown) {
    const DockPlacement placement = *docked->mode.dockPlacement();
    const auto existing = handles_.find(docked->id);
    DeckHandlePanel& panel = existing != handles_.end() ? *existing->second : makeHandle(docked->id);
    panel.handle()->update(handleContent(*docked, placement.edge), handleStyle(docked->id));
    const Size size{panel.handle()->fittingWidth(), DeckHandleView::height};
    if (const auto frame = DeckGeometry::handleFrame(size, placement, usable)) {
      byEdge[placement.edge].emplace_back(docked->id, *frame);
    }
  }

  for (const auto& [edge, frames] : byEdge) {
    const auto stacked = DeckGeometry::stacked(frames, edge);
    for (const auto& entry : frames) {
      const PinDeckID& deckID = entry.first;
      const auto panel = handles_.find(deckID);
      // A handle under the user's pointer stays where the drag puts it.
      if (panel == handles_.end() || panel->second->isDraggingAlongEdge) continue;
      const Rect resting = stacked.at(deckID);
      restingHandleFrames_.insert_or_assign(deckID, resting);
      const double lift = handleLift(deckID, resting);
      handleLifts_.insert_or_assign(deckID, lift);
      const Rect target = resting.offsetBy(0, lift);
      const bool animated = std::abs(panel->second->panel()->frame().minY() - target.minY()) > animationThreshold;
      panel->second->setFrame(target, animated);
      panel->second->panel()->orderFrontRegardless();
    }
  }
}

DeckHandlePanel& DeckPresenter::makeHandle(const PinDeckID& deckID) {
  auto panel = std::make_unique<DeckHandlePanel>(ui_, l10n_, icons_);
  applySharingType(*panel->panel());
  panel->onHoverChange = [this, deckID](bool inside) { handleHover(deckID, inside); };
  panel->onDragAlongEdge = [this, deckID](double minY, bool ended) { dragHandle(deckID, minY, ended); };
  panel->handle()->onPinHere = [this, deckID] { pinHere(deckID); };
  panel->menuProvider = [this, deckID] { return menuForDeck(deckID); };
  return *handles_.insert_or_assign(deckID, std::move(panel)).first->second;
}

DeckHandleView::Content DeckPresenter::handleContent(const PinDeck& deck, DockEdge edge) const {
  std::vector<std::optional<MemberInfo>> infos;
  for (const auto& pin : members(deck.id)) infos.push_back(memberInfo(pin));
  return deckHandleContent(deck, infos, edge);
}

DeckHandleView::Style DeckPresenter::handleStyle(const PinDeckID& deckID) const {
  const PinDeckID* joined = dropTarget_ ? dropTarget_->action.joinedDeck() : nullptr;
  const bool isDropTarget = joined && *joined == deckID;
  std::optional<std::string> topmostTitle;
  if (isDropTarget) {
    const auto pins = members(deckID);
    if (!pins.empty()) {
      if (const auto info = memberInfo(pins.front())) topmostTitle = info->title;
    }
  }
  const bool isExpanded = expanded_ && expanded_->deck == deckID;
  return deckHandleStyle(l10n_, deck(deckID), isDropTarget, isExpanded, topmostTitle);
}

double DeckPresenter::handleLift(const PinDeckID& deckID, const Rect& resting) {
  if (!expanded_ || expanded_->deck != deckID) {
    handleHeldUntil_.erase(deckID);
    return 0;
  }
  const Rect zone = resting.insetBy(0, -DeckGeometry::handleSpacing);
  double lift = 0;
  for (const auto& pin : members(deckID)) {
    const auto toolbar = toolbarFrames_.find(pin);
    if (toolbar == toolbarFrames_.end() || !toolbar->second.intersects(zone)) continue;
    lift = std::max(lift, toolbar->second.maxY() + DeckGeometry::handleSpacing - resting.minY());
  }
  const auto held = handleHeldUntil_.find(deckID);
  if (hoveredHandle_ == deckID || (held != handleHeldUntil_.end() && held->second > ui_.queue().now())) {
    const auto last = handleLifts_.find(deckID);
    lift = std::max(lift, last == handleLifts_.end() ? 0.0 : last->second);
  }
  const PinDeck* owner = deck(deckID);
  if (owner && owner->mode.dockPlacement()) {
    if (const auto screen = DeckGeometry::dockScreen(owner->mode.dockPlacement()->edge, resting.midY(), screens())) {
      lift = std::min(lift, std::max(screen->maxY() - resting.maxY(), 0.0));
    }
  }
  return std::max(lift, 0.0);
}

// --- Expansion ---

std::optional<std::map<PinID, Rect>> DeckPresenter::expandedLayout(const PinDeckID& deckID) const {
  const PinDeck* owner = deck(deckID);
  if (!owner || !owner->mode.isDocked()) return std::nullopt;
  const DockEdge edge = owner->mode.dockPlacement()->edge;
  const auto panel = handles_.find(deckID);
  if (panel == handles_.end()) return std::nullopt;
  const auto resting = restingHandleFrames_.find(deckID);
  const Rect handle = resting != restingHandleFrames_.end() ? resting->second : panel->second->panel()->frame();
  const std::vector<Rect> usable = screens();
  const auto screen = DeckGeometry::dockScreen(edge, handle.midY(), usable);
  if (!screen) return std::nullopt;

  std::map<PinID, Rect> stored;
  const auto all = windows();
  for (const auto& pin : members(deckID)) {
    const auto entry = std::find_if(all.begin(), all.end(), [&](const DeckPinWindowEntry& e) { return e.pin == pin; });
    stored.emplace(pin, entry->window->pinnedFrame());
  }
  auto frames = DeckGeometry::expandedFrames(stored, handle, edge, *screen);
  Rect group = Rect::null();
  for (const auto& entry : frames) group = group.unionWith(entry.second);
  if (group.isNull() || group.isEmpty()) return frames;
  const double drop = DeckGeometry::toolbarRoom(handle, group, *screen).groupDrop;
  for (auto& entry : frames) entry.second = entry.second.offsetBy(0, -drop);
  return frames;
}

std::shared_ptr<DeckPinWindow> DeckPresenter::windowOf(const PinID& pin) const {
  for (auto& entry : windows()) {
    if (entry.pin == pin) return std::move(entry.window);
  }
  return nullptr;
}

std::function<void()> DeckPresenter::whileAlive(std::function<void()> action) const {
  return [token = std::weak_ptr<const bool>(alive_), action = std::move(action)] {
    if (!token.expired()) action();
  };
}

void DeckPresenter::expand(const PinDeckID& deckID) {
  if (allHidden_) return;
  const auto layout = expandedLayout(deckID);
  if (!layout) return;
  if (expanded_ && expanded_->deck != deckID) collapse();
  Expansion expansion{deckID, {}};
  for (const auto& [pin, frame] : *layout) {
    popped_.erase(pin);  // dropping the pop cancels its end
    expansion.topLefts.emplace(pin, Point{frame.minX(), frame.maxY()});
  }
  expanded_ = std::move(expansion);
  outsideSince_.reset();
  startLeaveTimer();
  refresh();
}

void DeckPresenter::collapse() {
  if (leaveTimer_) leaveTimer_->invalidate();
  leaveTimer_.reset();
  if (!expanded_) return;
  expanded_.reset();
  refresh();  // popped members stay out until their pops end
}

// --- Hovering, leaving and the handle's lift ---

void DeckPresenter::handleHover(PinDeckID deckID, bool inside) {
  if (inside) {
    hoveredHandle_ = deckID;
    // A drag whose button is already up is over, whatever its record says.
    if (draggingPin_ && (ui_.pointer().pressedMouseButtons() & 1u) == 0) draggingPin_.reset();
    if (!draggingPin_) expand(deckID);  // while a pin is dragged, the handle is a join target
    return;
  }
  if (hoveredHandle_ != deckID) return;
  hoveredHandle_.reset();
  handleHeldUntil_.insert_or_assign(deckID, ui_.queue().now() + liftHold);
  scheduleLiftRecheck(liftHold);
}

void DeckPresenter::scheduleLiftRecheck(runtime::Duration delay) {
  liftRecheck_.cancel();
  liftRecheck_ = ui_.queue().after(delay + liftRecheckSlack, whileAlive([this] { layoutHandles(); }));
}

void DeckPresenter::startLeaveTimer() {
  if (leaveTimer_ && leaveTimer_->isValid()) return;
  const UiTimer::Options options{leaveInterval, {}, true, RunLoopMode::common};
  const auto check = whileAlive([this] { checkLeave(); });
  leaveTimer_ = ui_.scheduleTimer(options, [check](UiTimer&) { check(); });
}

void DeckPresenter::checkLeave() {
  const auto panel = expanded_ ? handles_.find(expanded_->deck) : handles_.end();
  if (panel == handles_.end()) {
    collapse();
    return;
  }
  std::vector<std::shared_ptr<DeckPinWindow>> controllers;  // the open deck's member windows
  for (auto& entry : windows()) {
    const auto member = deckOf_.find(entry.pin);
    if (entry.window && member != deckOf_.end() && member->second == expanded_->deck) {
      controllers.push_back(std::move(entry.window));
    }
  }
  const bool busy = panel->second->isMenuOpen ||
                    std::any_of(controllers.begin(), controllers.end(), [](const auto& w) { return w->isInteracting(); });
  std::vector<Rect> memberFrames;
  for (const auto& window : controllers) memberFrames.push_back(window->frame());
  const auto zone = DeckGeometry::hoverZone(ui_.pointer().mouseLocation(), panel->second->panel()->frame(),
                                            memberFrames, hoverSlack);
  if (busy || zone == DeckGeometry::HoverZone::onDeck) {
    outsideSince_.reset();
    return;
  }
  // One clock for both zones: the limit of the zone the pointer is in now applies.
  const runtime::Instant now = ui_.queue().now();
  if (!outsideSince_) outsideSince_ = now;
  const runtime::Duration limit = zone == DeckGeometry::HoverZone::betweenMembers ? betweenMembersGrace : outsideGrace;
  if (now - *outsideSince_ >= limit) collapse();
}

void DeckPresenter::dragHandle(PinDeckID deckID, double minY, bool ended) {
  const auto panel = handles_.find(deckID);
  const PinDeck* owner = deck(deckID);
  if (panel == handles_.end() || !owner || !owner->mode.isDocked()) return;
  const DockEdge edge = owner->mode.dockPlacement()->edge;
  const Rect current = panel->second->panel()->frame();
  const std::vector<Rect> usable = screens();
  const auto screen = DeckGeometry::dockScreen(edge, minY + current.height() * 0.5, usable);
  if (!screen) return;
  const double lo = screen->minY() + DeckGeometry::verticalMargin;
  const double hi = std::max(lo, screen->maxY() - DeckGeometry::verticalMargin - current.height());
  const Rect moved{current.minX(), std::min(std::max(minY, lo), hi), current.width(), current.height()};
  panel->second->setFrame(moved, false);
  if (!ended) return;
  if (const auto placement = DeckGeometry::placement(edge, moved.maxY(), usable)) {
    onSetMode(deckID, DeckMode::docked(*placement));
  }
  if (expanded_ && expanded_->deck == deckID) expand(deckID);  // the members follow the handle
}

void DeckPresenter::pinToolbarChanged(const PinID& pin, const std::optional<Rect>& frame) {
  if (frame) {
    toolbarFrames_.insert_or_assign(pin, *frame);
  } else {
    toolbarFrames_.erase(pin);
  }
  const auto member = deckOf_.find(pin);
  if (member != deckOf_.end() && expanded_ && expanded_->deck == member->second) layoutHandles();
}

// --- Pops, reveal and keep-here ---

void DeckPresenter::noteActivity(const PinID& pin) {
  if (allHidden_) return;
  const auto member = deckOf_.find(pin);
  const PinDeck* owner = member == deckOf_.end() ? nullptr : deck(member->second);
  if (!owner || !owner->mode.isDocked()) return;  // pinned and hidden decks ignore activity
  if (expanded_ && expanded_->deck == owner->id) return;
  const auto panel = handles_.find(owner->id);
  if (panel == handles_.end()) return;
  panel->second->handle()->pulse();
  if (!popsOnChange()) return;
  const auto layout = expandedLayout(owner->id);
  if (!layout) return;
  const auto frame = layout->find(pin);
  if (frame != layout->end()) pop(pin, {frame->second.minX(), frame->second.maxY()});
}

void DeckPresenter::reveal(const PinID& pin) {
  if (allHidden_) return;
  const auto member = deckOf_.find(pin);
  const PinDeck* owner = member == deckOf_.end() ? nullptr : deck(member->second);
  const bool open = owner && expanded_ && expanded_->deck == owner->id;
  if (owner && owner->mode.isDocked() && !open) {
    if (const auto layout = expandedLayout(owner->id)) {
      const auto frame = layout->find(pin);
      if (frame != layout->end()) pop(pin, {frame->second.minX(), frame->second.maxY()});
    }
    return;  // a pop does not activate the window
  }
  const auto window = windowOf(pin);
  if (owner && owner->mode == DeckMode::hidden()) {
    if (window) pop(pin, {window->pinnedFrame().minX(), window->pinnedFrame().maxY()});
    return;
  }
  if (window) window->bringToFront();  // does nothing for a window the user cannot see
}

void DeckPresenter::pop(const PinID& pin, Point topLeft) {
  popped_.erase(pin);  // a pop again starts its time again
  auto work = ui_.queue().after(popDuration, whileAlive([this, pin] { endPop(pin); }));
  popped_.insert_or_assign(pin, Pop{topLeft, std::move(work)});
  refresh();
}

void DeckPresenter::endPop(PinID pin) {
  const auto entry = popped_.find(pin);
  if (entry == popped_.end()) return;
  const auto window = windowOf(pin);
  if (window && (window->frame().contains(ui_.pointer().mouseLocation()) || window->isInteracting())) {
    entry->second.work = ui_.queue().after(popExtension, whileAlive([this, pin] { endPop(pin); }));
    return;
  }
  popped_.erase(entry);
  refresh();
}

std::map<PinID, Point> DeckPresenter::poppedTopLefts() const {
  std::map<PinID, Point> result;
  for (const auto& [pin, entry] : popped_) result.emplace(pin, entry.topLeft);
  return result;
}

void DeckPresenter::pinHere(PinDeckID deckID) {
  if (expanded_ && expanded_->deck == deckID) {
    const auto shown = expanded_->topLefts;
    onMoveMembers(shown);
  }
  collapse();
  onSetMode(deckID, DeckMode::pinned());
}

std::map<PinID, Point> DeckPresenter::shownTopLefts(const std::vector<PinID>& pins) const {
  std::map<PinID, Point> result;
  for (const auto& pin : pins) {
    if (expanded_) {
      const auto shown = expanded_->topLefts.find(pin);
      if (shown != expanded_->topLefts.end()) {
        result.emplace(pin, shown->second);
        continue;
      }
    }
    if (const auto pop = popped_.find(pin); pop != popped_.end()) result.emplace(pin, pop->second.topLeft);
  }
  return result;
}

}  // namespace zelvora
