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
  grip_.onHoverChange = [](bool) {};
  grip_.onDrag = [](DragVector, bool) {};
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

void DeckPresenter::hideGrip() {
  grip_.panel()->orderOut();
  gripDeck_.reset();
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
  panel->onHoverChange = [](bool) {};
  panel->onDragAlongEdge = [](double, bool) {};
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

void DeckPresenter::expand(const PinDeckID& deckID) {
  if (allHidden_) return;
  const auto layout = expandedLayout(deckID);
  if (!layout) return;
  if (expanded_ && expanded_->deck != deckID) collapse();
  Expansion expansion{deckID, {}};
  for (const auto& [pin, frame] : *layout) {
    popped_.erase(pin);
    expansion.topLefts.emplace(pin, Point{frame.minX(), frame.maxY()});
  }
  expanded_ = std::move(expansion);
  refresh();
}

void DeckPresenter::collapse() {
  if (!expanded_) return;
  expanded_.reset();
  refresh();
}

// --- Behaviours still to come ---

void DeckPresenter::pinHere(const PinDeckID&) {}
void DeckPresenter::noteActivity(const PinID&) {}
void DeckPresenter::reveal(const PinID&) {}
std::map<PinID, Point> DeckPresenter::shownTopLefts(const std::vector<PinID>&) const { return {}; }
void DeckPresenter::pinDragging(const PinID&, const Rect&) {}
bool DeckPresenter::pinDragEnded(const PinID&) { return false; }
void DeckPresenter::pinHover(const PinID&, bool) {}
void DeckPresenter::pinToolbarChanged(const PinID&, const std::optional<Rect>&) {}

}  // namespace zelvora
