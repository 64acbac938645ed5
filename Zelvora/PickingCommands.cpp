#include "Zelvora/PickingCommands.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "PinBridge/BridgeConstants.hpp"
#include "PinCore/DisplaySpec.hpp"
#include "PinCore/Geometry.hpp"
#include "PinUI/InitialPinPlacement.hpp"

namespace zelvora {

namespace {

std::string describe(const HotkeyError& error) {
  struct Describe {
    std::string operator()(const HotkeyError::Occupied&) const { return "the key is registered elsewhere"; }
    std::string operator()(const HotkeyError::Unavailable&) const { return "the key could not be registered"; }
    std::string operator()(const HotkeyError::MissingModifier&) const { return "the key has no modifier"; }
    std::string operator()(const HotkeyError::UsedByAction&) const { return "the key belongs to another action"; }
  };
  return std::visit(Describe{}, error.value);
}

// One side of a web pin before the zoom, from the target's rounded and raised side: a side that is
// not finite counts as absent, and none is longer than a window can be.
double webPinSide(double side, double least) {
  return std::isfinite(side) ? std::min(side, PickingCommands::kGreatestWebPinSide) : least;
}

}  // namespace

std::shared_ptr<PickingCommands> PickingCommands::make(PickingPorts& ports) {
  return std::make_shared<PickingCommands>(Passkey{}, ports);
}

// --- Starting a pick ---

bool PickingCommands::startPicking(bool fromMenuBar) {
  if (ports_.isBrowserPicking()) {
    ports_.cancelBrowserPick();
    return true;
  }
  if (ports_.isSelecting()) {
    ports_.endSelection();
    return true;
  }
  // Picking a pin again always uses the on-screen picker.
  if (!ports_.replacingPin() && handOffToBrowser(fromMenuBar)) return true;
  if (!ports_.hasAccessibility()) {
    ports_.showAccessibilityGuide();
    return false;
  }
  if (!ports_.hasScreenRecording()) ports_.requestScreenRecording();
  auto begun = ports_.beginSelection();
  if (begun) return true;
  reportStartError(begun.error());
  return false;
}

bool PickingCommands::repick(const PinID& pin) {
  ports_.setReplacingPin(pin);
  ports_.hideManagerForPicking();
  if (startPicking(false)) return true;
  ports_.setReplacingPin(std::nullopt);
  ports_.restoreManagerAfterPicking();
  return false;
}

bool PickingCommands::handOffToBrowser(bool fromMenuBar) {
  const auto browser = ports_.targetChromiumApp(fromMenuBar);
  return browser && ports_.isBrowserConnected(browser->pid) && ports_.startBrowserPick(*browser);
}

void PickingCommands::reportStartError(const PickerStartError& error) {
  if (std::holds_alternative<PointerInterceptionError>(error)) {
    ports_.log("selection.begin: tap unavailable while accessibility is trusted (stale grant)");
    ports_.showAccessibilityGuide();
    return;
  }
  ports_.logError("selection.begin", {"HotkeyError", describe(std::get<HotkeyError>(error))});
  ui::AlertSpec alert;
  alert.style = ui::AlertStyle::warning;
  alert.message = ports_.text("picker.cannotStart.title");
  alert.informative = ports_.text("picker.cannotStart.escapeTaken");
  ports_.runAlert(alert);
}

// --- The picker adapter's callbacks ---

PickerHandlers PickingCommands::pickerHandlers() {
  const std::weak_ptr<PickingCommands> weak = weak_from_this();
  PickerHandlers handlers;
  handlers.placement = [weak](Size size) {
    auto self = weak.lock();
    return self ? self->initialOrigin(size) : Point{0, 0};
  };
  handlers.shouldInterceptChrome = [weak](const AppWindow& window) {
    auto self = weak.lock();
    return self && self->shouldInterceptChrome(window);
  };
  handlers.onChromeHandoff = [weak](const AppWindow& window) {
    if (auto self = weak.lock()) self->handOff(window);
  };
  handlers.onCapturePinCreated = [weak](const PinSpec& spec) {
    auto self = weak.lock();
    if (!self) return;
    self->ports_.showPinTipIfNeeded(spec, [weak, pin = spec.id]() -> std::optional<Rect> {
      auto commands = weak.lock();
      return commands ? commands->ports_.pinWindowFrame(pin) : std::nullopt;
    });
  };
  handlers.onPinCreatedForFreeze = [weak](const PinSpec& spec) {
    if (auto self = weak.lock()) self->pendingAutoFreeze_.insert(spec.id);
  };
  handlers.startMagnifyInterceptionIfNeeded = [weak] {
    if (auto self = weak.lock()) self->startMagnifyInterceptionIfNeeded();
  };
  handlers.expandOrBringSource = [weak](const PinID& pin) {
    if (auto self = weak.lock()) self->expandOrBringSource(pin);
  };
  handlers.repick = [weak](const PinID& pin) {
    if (auto self = weak.lock()) self->repick(pin);
  };
  return handlers;
}

bool PickingCommands::shouldInterceptChrome(const AppWindow& window) {
  if (!window.bundleID || !BridgeConstants::chromiumBrowserBundleIDs().contains(*window.bundleID)) return false;
  return ports_.isBrowserConnected(window.pid);
}

void PickingCommands::handOff(const AppWindow& window) {
  ports_.endSelection();
  if (const auto browser = ports_.runningApplication(window.pid)) ports_.startBrowserPick(*browser);
}

// --- Placing new pins ---

Point PickingCommands::initialOrigin(Size size) {
  std::vector<InitialPinPlacement::Screen> screens;
  for (const ui::Screen& screen : ports_.usableScreens()) screens.push_back({screen.frame, screen.visibleFrame});
  const auto primary = ports_.primaryScreen();
  const std::optional<Rect> fallback = primary ? std::optional<Rect>(primary->visibleFrame) : std::nullopt;
  return InitialPinPlacement::origin(size, screens, ports_.pointerLocation(), fallback, ports_.pinWindowFrames());
}

Size PickingCommands::webPinSize(const WebPickPayload& payload) {
  const Size picked = payload.target.displaySize();
  const double zoom = payload.initialZoom ? DisplaySpec::clampZoom(*payload.initialZoom) : 1.0;
  return Size{webPinSide(picked.width, kLeastWebPinSize.width) * zoom,
              webPinSide(picked.height, kLeastWebPinSize.height) * zoom};
}

void PickingCommands::pinWebTarget(const WebPickPayload& payload, const BridgeClient& client) {
  const Point origin = initialOrigin(webPinSize(payload));
  std::optional<std::string> browserName;
  if (client.browserPID) {
    const auto browser = ports_.runningApplication(*client.browserPID);
    if (browser && !browser->isTerminated) browserName = browser->localizedName;
  }
  const PinSpec spec = ports_.pinWeb(payload, client.browserBundleID, std::move(browserName), origin);
  if (payload.freezeOnPin) pendingAutoFreeze_.insert(spec.id);
}

// --- Hiding all pins and source commands ---

void PickingCommands::toggleAllPins() {
  pinsHidden_ = !pinsHidden_;
  ports_.setAllPinWindowsHidden(pinsHidden_);
  ports_.setCapturePaused(pinsHidden_);
  ports_.setManagerPinsHidden(pinsHidden_);
}

void PickingCommands::selectPin(const PinID& pin) {
  const auto spec = ports_.pinSpec(pin);
  if (spec && (spec->webPin() || spec->isFrozen())) {
    ports_.revealPin(pin);
    return;
  }
  expandOrBringSource(pin);
}

void PickingCommands::expandOrBringSource(const PinID& pin) {
  std::optional<Rect> frame;
  const auto window = ports_.pinWindowFrame(pin);
  const auto primary = ports_.primaryScreen();
  if (window && primary) frame = Geometry::flipped(*window, primary->frame.height());
  ports_.bringSourceToFront(pin, frame);
}

// --- Pinches ---

void PickingCommands::startMagnifyInterceptionIfNeeded() {
  if (magnifyInterception_ || ports_.pinWindowFrames().empty()) return;
  const std::weak_ptr<PickingCommands> weak = weak_from_this();
  auto begun = ports_.beginMagnifyInterception([weak](const MagnifyGesture& gesture) {
    auto self = weak.lock();
    return self ? self->routeMagnify(gesture) : PointerDecision::passThrough;
  });
  if (begun) magnifyInterception_ = std::move(*begun);
}

PointerDecision PickingCommands::routeMagnify(const MagnifyGesture& gesture) {
  if (gesture.phase == GesturePhase::began) {
    const auto primary = ports_.primaryScreen();
    const double height = primary ? primary->frame.height() : 0;
    magnifyTarget_ = ports_.gesturePinAt(Point{gesture.location.x, height - gesture.location.y});
  }
  if (magnifyTarget_ && ports_.sendMagnify(*magnifyTarget_, gesture.magnification, gesture.phase)) {
    if (gesture.phase == GesturePhase::ended) magnifyTarget_.reset();
    return PointerDecision::consume;
  }
  return PointerDecision::passThrough;
}

}  // namespace zelvora
