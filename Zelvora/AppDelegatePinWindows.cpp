// The application delegate's half of the pin windows: one window per pin of the coordinator's
// list, the engine's events routed to the windows, thumbnails, rows, decks and notifications, the
// windows' requests turned into coordinator calls, the usable screens and the hide-from-screenshots
// switch.
#include <cmath>
#include <string>
#include <type_traits>
#include <utility>

#include "Zelvora/AppDelegate.hpp"
#include "Zelvora/DiagnosticLines.hpp"
#include "Zelvora/ManagerRows.hpp"
#include "Zelvora/UsableScreens.hpp"

namespace zelvora {

namespace {

std::string_view noticeName(PinNotice notice) {
  switch (notice) {
    case PinNotice::refreshDowngraded:
      return "refreshDowngraded";
    case PinNotice::noTextAnchor:
      return "noTextAnchor";
  }
  return "unknown";
}

// "changed", or "settled(seconds: 30)".
std::string activityText(const PinActivity& activity) {
  if (const auto seconds = activity.settledSeconds()) return "settled(seconds: " + std::to_string(*seconds) + ")";
  return "changed";
}

// What every pin window holds as its delegate: each request goes to the application delegate while
// it lives; once it is gone requests do nothing and questions get neutral answers.
class PinWindowRequests final : public PinWindowDelegate {
 public:
  PinWindowRequests(const ui::ScreenList& screens, std::weak_ptr<AppDelegate> delegate)
      : PinWindowDelegate(screens), delegate_(std::move(delegate)) {}

  void perform(const PinID& pin, const PinAction& action) override {
    if (auto self = delegate_.lock()) self->perform(pin, action);
  }
  void didMoveTo(const PinID& pin, Point topLeft) override {
    if (auto self = delegate_.lock()) self->didMoveTo(pin, topLeft);
  }
  void didChangeWebState(const PinID& pin, PinState state) override {
    if (auto self = delegate_.lock()) self->didChangeWebState(pin, state);
  }
  void didLogDiagnostic(const PinID& pin, const std::string& message) override {
    if (auto self = delegate_.lock()) self->didLogDiagnostic(pin, message);
  }
  std::vector<Rect> framesOfOtherPins(const PinID& excluding) override {
    auto self = delegate_.lock();
    return self ? self->framesOfOtherPins(excluding) : std::vector<Rect>{};
  }
  std::vector<Rect> usableScreenVisibleFrames() const override {
    auto self = delegate_.lock();
    return self ? self->usableScreenVisibleFrames() : std::vector<Rect>{};
  }
  CapabilityTable pinCapabilities() const override {
    auto self = delegate_.lock();
    return self ? self->pinCapabilities() : CapabilityTable{};
  }
  void isDraggingTo(const PinID& pin, const Rect& frame) override {
    if (auto self = delegate_.lock()) self->isDraggingTo(pin, frame);
  }
  // The presenter decides from the drag it followed; the final frame adds nothing.
  bool shouldConsumeDragEndingAt(const PinID& pin, const Rect&) override {
    auto self = delegate_.lock();
    return self && self->shouldConsumeDragEnding(pin);
  }
  void hoverChanged(const PinID& pin, bool hovering) override {
    if (auto self = delegate_.lock()) self->hoverChanged(pin, hovering);
  }
  std::optional<DeckMenuContext> deckMenuContext(const PinID& pin) override {
    auto self = delegate_.lock();
    return self ? std::optional<DeckMenuContext>(self->deckMenuContext(pin)) : std::nullopt;
  }
  void toolbarFrameChanged(const PinID& pin, const std::optional<Rect>& frame) override {
    if (auto self = delegate_.lock()) self->toolbarFrameChanged(pin, frame);
  }

 private:
  std::weak_ptr<AppDelegate> delegate_;
};

}  // namespace

void AppDelegate::connectPinWindows() {
  const std::weak_ptr<AppDelegate> weak = weak_from_this();
  auto& ports = pinWindowPorts();
  windowRequests_ = std::make_shared<PinWindowRequests>(ports.screens(), weak);
  ports.connectDeckPresenter(
      [weak] {
        auto self = weak.lock();
        return self ? self->deckWindows() : std::vector<DeckPinWindowEntry>{};
      },
      [weak] {
        auto self = weak.lock();
        return self ? self->usableScreenVisibleFrames() : std::vector<Rect>{};
      });
  // Every window: those without a web view decline the snapshot themselves.
  ports.connectWebThumbnails([weak] {
    std::vector<std::pair<PinID, std::shared_ptr<WebThumbnailSource>>> windows;
    if (auto self = weak.lock()) {
      for (const auto& [pin, window] : self->pinWindows_) windows.emplace_back(pin, window);
    }
    return windows;
  });
}

void AppDelegate::connectPinWindowMenuItems(StatusMenuHandlers& handlers) {
  const std::weak_ptr<AppDelegate> weak = weak_from_this();
  handlers.hidePinsInScreenshotsProvider = [weak] {
    auto self = weak.lock();
    return self && self->hidePinsInScreenshots_;
  };
  handlers.onToggleHidePinsInScreenshots = [weak] {
    if (auto self = weak.lock()) self->toggleHidePinsInScreenshots();
  };
}

// --- Engine events ---

void AppDelegate::handle(const PinEvent& event) {
  auto& ports = pinWindowPorts();
  const PinID& pin = event.pinID;
  const auto found = pinWindows_.find(pin);
  ShellPinWindow* window = found == pinWindows_.end() ? nullptr : found->second.get();
  std::visit(
      [&](const auto& value) {
        using Kind = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<Kind, PinEvent::Frame>) {
          ports.logFrame(pin, value.frame);
          if (window) window->show(value.frame);
          // A frame in flight when the pin froze must not replace the frozen thumbnail.
          if (!frozenPins_.contains(pin)) ports.offerThumbnail(value.frame, pin);
          freezing_->handleFrameForAutoFreeze(pin, value.frame);
        } else if constexpr (std::is_same_v<Kind, PinEvent::State>) {
          ports.logState(pin, value.state);
          pinStates_[pin] = value.state;
          if (window) window->update(value.state);
          ports.refreshDeckPresenter();
          refreshManagerRows();
        } else if constexpr (std::is_same_v<Kind, PinEvent::Notice>) {
          ports_->appendToLogFile("notice " + pinTag(pin.rawValue()) + " → " + std::string(noticeName(value.notice)));
          if (window) window->show(value.notice);
        } else {
          ports_->appendToLogFile("activity " + pinTag(pin.rawValue()) + " → " + activityText(value.activity));
          if (window) window->show(value.activity);
          ports.noteDeckActivity(pin);
          const auto spec = ports.spec(pin);
          ports.postActivity(value.activity, spec ? spec->title : std::string("Zelvora"), pin);
        }
      },
      event.value);
}

// --- Synchronisation with the coordinator's pins ---

void AppDelegate::sync(const std::vector<PinSpec>& specs) {
  auto& ports = pinWindowPorts();
  std::set<PinID> ids;
  for (const auto& spec : specs) ids.insert(spec.id);

  for (auto entry = pinWindows_.begin(); entry != pinWindows_.end();) {
    if (ids.contains(entry->first)) {
      ++entry;
      continue;
    }
    const PinID pin = entry->first;
    const std::shared_ptr<ShellPinWindow> window = entry->second;
    closePinWindow(pin, *window);
    entry = pinWindows_.erase(entry);
    pinStates_.erase(pin);
  }

  std::set<PinID> existing;
  for (const auto& [pin, window] : pinWindows_) existing.insert(pin);
  ports.syncWebSessions(specs, existing);

  frozenPins_.clear();
  for (const auto& spec : specs) {
    if (spec.isFrozen()) frozenPins_.insert(spec.id);
    if (const auto found = pinWindows_.find(spec.id); found != pinWindows_.end()) {
      found->second->apply(spec);
    } else {
      openPinWindow(spec);
    }
  }

  syncDecks();
  ports.startMagnifyInterceptionIfNeeded();
  refreshManagerRows();

  std::set<Uuid> stores;
  for (const auto& spec : specs) {
    if (const auto* web = spec.content.web()) stores.insert(web->dataStoreIdentifier(spec.id));
  }
  liveWebStores_ = std::move(stores);
  ports.updateWebDataCleanup(liveWebStores_);
}

void AppDelegate::closePinWindow(const PinID& pin, ShellPinWindow& window) {
  auto& ports = pinWindowPorts();
  ports_->appendToLogFile("pin closed " + pinTag(pin.rawValue()));
  freezing_->forget(pin);
  ports.removeThumbnail(pin);
  ports.removeSessionSyncTicket(pin);
  window.close();
}

void AppDelegate::openPinWindow(const PinSpec& spec) {
  auto& ports = pinWindowPorts();
  ports.logPinAdded(spec);
  auto session = ports.takePendingWebSession(spec.id);
  const ImageRef frozenImage = spec.isFrozen() ? ports.loadFrozenImage(spec.id) : nullptr;
  auto window = ports.makePinWindow(spec, windowRequests_, std::move(session), frozenImage);
  window->setAutoSleepPolicy(ports.webCardAutoSleepPolicy());
  window->setHiddenFromScreenshots(hidePinsInScreenshots_);
  // Hidden until the deck presenter's refresh shows it at its place, or keeps it in its deck.
  window->setVisible(false);
  window->setSuppressedForExpansion(suppressedPinIDs_.contains(spec.id));
  pinWindows_[spec.id] = std::move(window);
  if (frozenImage) ports.setFrozenThumbnail(frozenImage, spec.id);
}

void AppDelegate::applySuppressedPins(std::set<PinID> pins) {
  suppressedPinIDs_ = std::move(pins);
  for (const auto& [pin, window] : pinWindows_) window->setSuppressedForExpansion(suppressedPinIDs_.contains(pin));
}

void AppDelegate::refreshManagerRows() {
  auto& ports = pinWindowPorts();
  const std::vector<PinSpec> specs = ports_->allSpecs();
  std::vector<PinDeck> decks = ports.allDecks();
  const HiddenSourcesSnapshot hidden = ports.hiddenSources();
  auto rows = managerRows({specs, decks, hidden.pinIDs, pinStates_, [&ports](const PinID& pin) {
                             return ports.thumbnail(pin);
                           }});
  ports.setManagerRows(std::move(decks), std::move(rows));
}

std::vector<DeckPinWindowEntry> AppDelegate::deckWindows() {
  std::vector<DeckPinWindowEntry> entries;
  for (const auto& spec : ports_->allSpecs()) {
    if (const auto found = pinWindows_.find(spec.id); found != pinWindows_.end()) {
      entries.push_back({spec.id, found->second->deckWindow()});
    }
  }
  return entries;
}

// --- The pin windows' requests ---

void AppDelegate::perform(const PinID& pin, const PinAction& action) {
  auto& ports = pinWindowPorts();
  using Kind = PinAction::Kind;
  switch (action.kind()) {
    case Kind::setZoom: {
      const auto& zoom = *action.as<PinAction::SetZoom>();
      ports.updatePin(pin, [zoom](PinSpec& spec) {
        spec.display.setZoom(DisplaySpec::clampZoom(zoom.zoom));
        spec.display.setOrigin(zoom.origin);
      });
      break;
    }
    case Kind::setOpacity: {
      const Opacity opacity = action.as<PinAction::SetOpacity>()->opacity;
      ports.updatePin(pin, [opacity](PinSpec& spec) { spec.display.opacity = opacity; });
      break;
    }
    case Kind::setRefresh:
      ports.setRefresh(pin, action.as<PinAction::SetRefresh>()->mode);
      break;
    case Kind::setChangeAlert: {
      const ChangeAlert alert = action.as<PinAction::SetChangeAlert>()->alert;
      if (alert.kind() != ChangeAlert::Kind::off) ports.requestNotificationAuthorizationIfNeeded();
      ports.setChangeAlert(pin, alert);
      break;
    }
    case Kind::setFollowContent:
      ports.setFollowContent(pin, action.as<PinAction::SetFollowContent>()->enabled);
      break;
    case Kind::setWebPreferDirectLoad:
      ports.setWebPreferDirectLoad(pin, action.as<PinAction::SetWebPreferDirectLoad>()->enabled);
      break;
    case Kind::mirrorInput: {
      const auto& input = *action.as<PinAction::MirrorInput>();
      ports.sendMirrorInput(pin, input.mid, input.input);
      break;
    }
    case Kind::relocate:
      ports.relocatePin(pin);
      break;
    case Kind::bringSourceToFront:
      ports.expandOrBringSource(pin);
      break;
    case Kind::close:
      ports.closePin(pin);
      break;
    case Kind::repick:
      ports.repick(pin);
      break;
    case Kind::toggleKeepOnTop:
      ports.updatePin(pin, [](PinSpec& spec) { spec.display.keepOnTop = !spec.display.keepOnTop; });
      break;
    case Kind::toggleClickThrough:
      ports.updatePin(pin, [](PinSpec& spec) { spec.display.clickThrough = !spec.display.clickThrough; });
      break;
    case Kind::toggleAutoHideSource:
      ports.toggleAutoHideSource(pin);
      break;
    case Kind::toggleExpandWeb:
      break;
    case Kind::reloadWeb:
      if (const auto found = pinWindows_.find(pin); found != pinWindows_.end()) found->second->reloadWeb();
      break;
    case Kind::toggleWebDesktopScaledLayout:
      ports.toggleWebDesktopScaledLayout(pin);
      break;
    case Kind::toggleIsolateWebSession:
      ports.invalidateSessionSyncTicket(pin);
      ports.toggleIsolateWebSession(pin);
      break;
    case Kind::resyncWebSession:
      ports.resyncWebSession(pin);
      break;
    case Kind::fallbackToBrowserCapture:
      ports.fallbackToBrowserCapture(pin);
      break;
    case Kind::requestMirror:
      ports.requestMirror(pin);
      break;
    case Kind::freeze:
    case Kind::unfreeze:
    case Kind::refreshFrozen:
    case Kind::copyFrozenImage:
      freezing_->perform(pin, action);
      break;
    case Kind::joinDeck:
    case Kind::createDeck:
    case Kind::leaveDeck:
    case Kind::dockToEdge:
    case Kind::pinDeckHere:
      handleDeckAction(pin, action);
      break;
  }
}

void AppDelegate::didMoveTo(const PinID& pin, Point topLeft) {
  pinWindowPorts().updatePin(pin, [topLeft](PinSpec& spec) { spec.display.setOrigin(topLeft); });
}

void AppDelegate::didChangeWebState(const PinID& pin, PinState state) {
  auto& ports = pinWindowPorts();
  const auto known = pinStates_.find(pin);
  if (known == pinStates_.end() || known->second != state) ports.logState(pin, state);
  pinStates_[pin] = state;
  freezing_->handleWebStateForAutoFreeze(pin, state);
  refreshManagerRows();
}

void AppDelegate::didLogDiagnostic(const PinID& pin, const std::string& message) {
  pinWindowPorts().logZoom(pin, message);
}

std::vector<Rect> AppDelegate::framesOfOtherPins(const PinID& excluding) const {
  std::vector<Rect> frames;
  for (const auto& [pin, window] : pinWindows_) {
    if (pin != excluding && window->isShownOnScreen()) frames.push_back(window->frame());
  }
  return frames;
}

// --- Screens ---

namespace {

OwnVirtualDisplays ownDisplays(PinWindowPorts& ports, const std::vector<Rect>& stageRects) {
  return OwnVirtualDisplays{[&ports](desktop::DisplayID display) { return ports.isOwnVirtualDisplay(display); },
                            [&ports](desktop::DisplayID display) { return ports.displayBounds(display); },
                            stageRects};
}

}  // namespace

bool AppDelegate::isOwnVirtualScreen(const ui::Screen& screen) const {
  return zelvora::isOwnVirtualScreen(screen, ownDisplays(pinWindowPorts(), virtualStageRects_));
}

std::vector<ui::Screen> AppDelegate::usableScreens() const {
  auto& ports = pinWindowPorts();
  return zelvora::usableScreens(ports.screens().screens(), ownDisplays(ports, virtualStageRects_));
}

std::vector<Rect> AppDelegate::usableScreenVisibleFrames() const {
  auto& ports = pinWindowPorts();
  return zelvora::usableScreenVisibleFrames(ports.screens().screens(), ownDisplays(ports, virtualStageRects_));
}

void AppDelegate::refreshVirtualStageAfterDisplayChange() {
  auto& ports = pinWindowPorts();
  virtualStageRects_ = ownVirtualDisplayBounds(ports.screens().screens(), ownDisplays(ports, virtualStageRects_));
  ports_->fenceCursor(virtualStageRects_);
  if (ports_->hasSourceHiding()) ports.refreshStageArea();
}

// --- Hiding pins from screenshots ---

void AppDelegate::setHidePinsInScreenshots(bool hidden) {
  auto& ports = pinWindowPorts();
  hidePinsInScreenshots_ = hidden;
  ports.setHidePinsInScreenshotsPreference(hidden);
  for (const auto& [pin, window] : pinWindows_) window->setHiddenFromScreenshots(hidden);
  ports.setDecksHiddenFromScreenshots(hidden);
  ports.setManagerHidePinsInScreenshots(hidden);
}

// --- Web-card sleep ---

void AppDelegate::applyWebCardAutoSleep(std::optional<bool> enabled, std::optional<std::int64_t> delayMinutes) {
  auto& ports = pinWindowPorts();
  ports.storeWebCardAutoSleep(enabled, delayMinutes);
  // Read back, so that a delay the settings do not offer is the default one everywhere.
  const WebCardAutoSleepPolicy policy = ports.webCardAutoSleepPolicy();
  ports.setManagerWebCardAutoSleep(policy);
  // A window that already works with this policy leaves its schedule as it is.
  for (const auto& [pin, window] : pinWindows_) window->setAutoSleepPolicy(policy);
}

}  // namespace zelvora
