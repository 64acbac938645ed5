// The parts' side of picking, hiding all pins, source commands and pinches: the picker model and
// its adapter, the picker overlay over the desktop's pointer interception, the bridge's browser
// picks, the permission guide for Accessibility and the pinch interception.
#include <utility>

#include "PinSystem/Permissions.hpp"
#include "PinUI/PinWindowController.hpp"
#include "PinUI/SelectionKeys.hpp"
#include "Zelvora/AppShellParts.hpp"
#include "Zelvora/LocalizedPickerLabels.hpp"
#include "Zelvora/UsableScreens.hpp"

namespace zelvora {

void AppShellParts::makePicker() {
  pickerModel_ = PickerModel::make(b_.env, composition_->windows(), composition_->elements(),
                                   localizedPickerLabels(b_.l10n));
  picker_ = PickerAdapter::make({b_.env, b_.l10n, composition_->windows(), composition_->elements()}, pickerModel_,
                                coordinator_);
}

void AppShellParts::makeSelection() {
  auto& desktop = b_.desktop;
  pointerInterceptor_ = std::make_unique<EventTapPointerInterceptor>(
      b_.env, desktop.eventTaps(), desktop.displays(), desktop.accessibility(), desktop.workspace());
  magnifyInterceptor_ = std::make_unique<EventTapMagnifyInterceptor>(b_.env, desktop.eventTaps());
  selection_ = SelectionController::make(b_.ui, b_.l10n, picker_, *pointerInterceptor_, *hotkeyRegistry_,
                                         SelectionKeys::standard());
}

void AppShellParts::connectPicker(PickerHandlers handlers) {
  auto& picker = *picker_;
  picker.placement = std::move(handlers.placement);
  picker.shouldInterceptChrome = std::move(handlers.shouldInterceptChrome);
  picker.onChromeHandoff = std::move(handlers.onChromeHandoff);
  picker.onCapturePinCreated = std::move(handlers.onCapturePinCreated);
  picker.onPinCreatedForFreeze = std::move(handlers.onPinCreatedForFreeze);
  auto& steps = pinWindowParts_->picking;
  steps.startMagnifyInterceptionIfNeeded = std::move(handlers.startMagnifyInterceptionIfNeeded);
  steps.expandOrBringSource = std::move(handlers.expandOrBringSource);
  steps.repick = std::move(handlers.repick);
}

void AppShellParts::onSelectionActiveChange(std::function<void(bool)> handler) {
  selection_->onActiveChange = std::move(handler);
}

// --- The browser bridge ---

bool AppShellParts::isBrowserPicking() { return bridge_->isPicking(); }
void AppShellParts::cancelBrowserPick() { bridge_->cancelPick(); }

std::optional<desktop::RunningApplication> AppShellParts::targetChromiumApp(bool fromMenuBar) {
  return bridge_->targetChromiumApp(fromMenuBar);
}

bool AppShellParts::isBrowserConnected(std::int32_t pid) {
  return bridge_->server().isConnected(BridgeTarget{BridgeTarget::Browser{pid}});
}

bool AppShellParts::startBrowserPick(const desktop::RunningApplication& browser) { return bridge_->startPick(browser); }

std::optional<desktop::RunningApplication> AppShellParts::runningApplication(std::int32_t pid) {
  return b_.desktop.workspace().runningApplication(pid);
}

// --- The picker overlay ---

bool AppShellParts::isSelecting() { return selection_ && selection_->isActive(); }

void AppShellParts::endSelection() {
  if (selection_) selection_->end();
}

Result<std::monostate, PickerStartError> AppShellParts::beginSelection() {
  if (!selection_) return make_unexpected(PickerStartError(PointerInterceptionError::tapUnavailable));
  return selection_->begin();
}

std::optional<PinID> AppShellParts::replacingPin() { return picker_ ? picker_->replacing() : std::nullopt; }

void AppShellParts::setReplacingPin(std::optional<PinID> pin) {
  if (picker_) picker_->setReplacing(std::move(pin));
}


// --- Permissions and the log ---

bool AppShellParts::hasAccessibility() { return Permissions::hasAccessibility(b_.desktop.accessibility()); }

void AppShellParts::showAccessibilityGuide() { showPermissionGuide(Permission::accessibility); }

void AppShellParts::log(std::string_view message) { b_.debugLog.log(message); }

void AppShellParts::logError(std::string_view tag, const ErrorDescription& error) { b_.debugLog.logError(tag, error); }

// --- Pins ---

std::optional<PinSpec> AppShellParts::pinSpec(const PinID& pin) { return coordinator_->spec(pin); }

PinSpec AppShellParts::pinWeb(WebPickPayload payload, std::optional<std::string> browserBundleID,
                              std::optional<std::string> browserName, Point origin) {
  return coordinator_->pinWeb(std::move(payload), std::move(browserBundleID), std::move(browserName), origin);
}

void AppShellParts::setAllPinWindowsHidden(bool hidden) { pinWindowParts_->deckPresenter().setAllHidden(hidden); }
void AppShellParts::revealPin(const PinID& pin) { pinWindowParts_->deckPresenter().reveal(pin); }

namespace {

// The pin windows as the deck presenter places them.
std::vector<DeckPinWindowEntry> placedWindows(DeckPresenter& presenter) {
  return presenter.windows ? presenter.windows() : std::vector<DeckPinWindowEntry>{};
}

}  // namespace

std::optional<Rect> AppShellParts::pinWindowFrame(const PinID& pin) {
  for (const auto& entry : placedWindows(pinWindowParts_->deckPresenter())) {
    if (entry.pin == pin && entry.window) return entry.window->frame();
  }
  return std::nullopt;
}

std::vector<Rect> AppShellParts::pinWindowFrames() {
  std::vector<Rect> frames;
  for (const auto& entry : placedWindows(pinWindowParts_->deckPresenter())) {
    if (entry.window) frames.push_back(entry.window->frame());
  }
  return frames;
}

std::optional<PinID> AppShellParts::gesturePinAt(Point point) {
  for (const auto& entry : placedWindows(pinWindowParts_->deckPresenter())) {
    const auto controller = std::dynamic_pointer_cast<PinWindowController>(entry.window);
    if (controller && controller->frame().contains(point) && controller->acceptsPointerGestures()) return entry.pin;
  }
  return std::nullopt;
}

bool AppShellParts::sendMagnify(const PinID& pin, double magnification, GesturePhase phase) {
  for (const auto& entry : placedWindows(pinWindowParts_->deckPresenter())) {
    if (entry.pin != pin) continue;
    const auto controller = std::dynamic_pointer_cast<PinWindowController>(entry.window);
    if (!controller) return false;
    controller->handleInterceptedMagnify(magnification, phase);
    return true;
  }
  return false;
}
void AppShellParts::setManagerPinsHidden(bool hidden) { manager_.setPinsHidden(hidden); }
void AppShellParts::showPinTipIfNeeded(const PinSpec& spec, std::function<std::optional<Rect>()> frame) {
  chromeExtension().showPinTipIfNeeded(spec, std::move(frame));
}

void AppShellParts::setCapturePaused(bool paused) { coordinator_->setCapturePaused(paused); }

void AppShellParts::bringSourceToFront(const PinID& pin, std::optional<Rect> pinFrame) {
  if (!windowControl_) windowControl_ = composition_->makeWindowControl();
  coordinator_->bringSourceToFront(pin, pinFrame, windowControl_);
}

// --- Screens and the pointer ---

std::vector<ui::Screen> AppShellParts::usableScreens() {
  PinWindowParts& windows = *pinWindowParts_;
  const OwnVirtualDisplays own{[&windows](desktop::DisplayID display) { return windows.isOwnVirtualDisplay(display); },
                               [&windows](desktop::DisplayID display) { return windows.displayBounds(display); },
                               stageRects_};
  return zelvora::usableScreens(b_.ui.screens().screens(), own);
}
std::optional<ui::Screen> AppShellParts::primaryScreen() { return b_.ui.screens().primary(); }
Point AppShellParts::pointerLocation() { return b_.ui.pointer().mouseLocation(); }

// --- Pinches ---

Result<RegistrationRef, PointerInterceptionError> AppShellParts::beginMagnifyInterception(MagnifyHandler handler) {
  if (!magnifyInterceptor_) return make_unexpected(PointerInterceptionError::tapUnavailable);
  return magnifyInterceptor_->begin(std::move(handler));
}

}  // namespace zelvora
