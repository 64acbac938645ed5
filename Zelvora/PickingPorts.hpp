// PickingPorts: what the delegate's picking commands drive outside themselves: the browser bridge,
// the picker overlay, the permissions, the coordinator's pins, the pin windows with the deck
// presenter, the screens and the pointer, and the pinch interception. The production parts do each
// over the real objects; tests record the calls on a fake. Main actor only.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "PinCore/AppWindow.hpp"
#include "PinCore/InputPorts.hpp"
#include "PinCore/PinID.hpp"
#include "PinCore/PinSpec.hpp"
#include "PinCore/WebPickPayload.hpp"
#include "PinUI/SelectionController.hpp"
#include "Platform/Desktop/Workspace.hpp"
#include "Platform/Geometry/Rect.hpp"
#include "Platform/UI/Model/Alert.hpp"
#include "Platform/UI/Model/Screen.hpp"
#include "Zelvora/DiagnosticLines.hpp"

namespace zelvora {

// The picker adapter's callbacks, as the delegate answers them.
struct PickerHandlers {
  std::function<Point(Size)> placement;
  std::function<bool(const AppWindow&)> shouldInterceptChrome;
  std::function<void(const AppWindow&)> onChromeHandoff;
  std::function<void(const PinSpec&)> onCapturePinCreated;
  std::function<void(const PinSpec&)> onPinCreatedForFreeze;
  // The pin windows' steps that picking owns: after every sync, and two of the windows' requests.
  std::function<void()> startMagnifyInterceptionIfNeeded;
  std::function<void(const PinID&)> expandOrBringSource;
  std::function<void(const PinID&)> repick;
};

class PickingPorts {
 public:
  virtual ~PickingPorts() = default;

  // --- The browser bridge ---
  virtual bool isBrowserPicking() = 0;
  virtual void cancelBrowserPick() = 0;
  virtual std::optional<desktop::RunningApplication> targetChromiumApp(bool fromMenuBar) = 0;
  // Whether the bridge has a connected host of the browser with this process.
  virtual bool isBrowserConnected(std::int32_t pid) = 0;
  // True when the browser's extension took the request.
  virtual bool startBrowserPick(const desktop::RunningApplication& browser) = 0;
  virtual std::optional<desktop::RunningApplication> runningApplication(std::int32_t pid) = 0;

  // --- The picker overlay ---
  virtual bool isSelecting() = 0;
  virtual void endSelection() = 0;
  virtual Result<std::monostate, PickerStartError> beginSelection() = 0;
  // The pin the picker's next pick replaces.
  virtual std::optional<PinID> replacingPin() = 0;
  virtual void setReplacingPin(std::optional<PinID> pin) = 0;
  // The manager window steps aside while picking, and comes back.
  virtual void hideManagerForPicking() = 0;
  virtual void restoreManagerAfterPicking() = 0;

  // --- Permissions, the log and alerts ---
  virtual bool hasAccessibility() = 0;
  virtual bool hasScreenRecording() = 0;
  virtual void requestScreenRecording() = 0;
  // Opens the guide for Accessibility, stale when trusted but not in effect, after asking for it.
  virtual void showAccessibilityGuide() = 0;
  // A line of the shared log.
  virtual void log(std::string_view message) = 0;
  virtual void logError(std::string_view tag, const ErrorDescription& error) = 0;
  virtual std::string text(std::string_view key) = 0;
  virtual int runAlert(const ui::AlertSpec& alert) = 0;

  // --- Pins ---
  virtual std::optional<PinSpec> pinSpec(const PinID& pin) = 0;
  virtual PinSpec pinWeb(WebPickPayload payload, std::optional<std::string> browserBundleID,
                         std::optional<std::string> browserName, Point origin) = 0;
  // Hides or shows every pin window (the deck presenter).
  virtual void setAllPinWindowsHidden(bool hidden) = 0;
  virtual void setCapturePaused(bool paused) = 0;
  virtual void setManagerPinsHidden(bool hidden) = 0;
  // Brings a web or frozen pin's window into view (the deck presenter).
  virtual void revealPin(const PinID& pin) = 0;
  // `pinFrame` in top-left coordinates; with one, a source hidden on the stage opens over the pin.
  virtual void bringSourceToFront(const PinID& pin, std::optional<Rect> pinFrame) = 0;
  // Offers the browser-extension tip for a new capture pin; `frame` answers its window's frame.
  virtual void showPinTipIfNeeded(const PinSpec& spec, std::function<std::optional<Rect>()> frame) = 0;

  // --- Pin windows, screens and the pointer (y up) ---
  virtual std::optional<Rect> pinWindowFrame(const PinID& pin) = 0;
  virtual std::vector<Rect> pinWindowFrames() = 0;
  // The screens a new pin may open on, the primary first.
  virtual std::vector<ui::Screen> usableScreens() = 0;
  // The screen list's first screen, none without a screen.
  virtual std::optional<ui::Screen> primaryScreen() = 0;
  virtual Point pointerLocation() = 0;

  // --- Pinches ---
  virtual Result<RegistrationRef, PointerInterceptionError> beginMagnifyInterception(MagnifyHandler handler) = 0;
  // The pin whose window lies under the point (y up) and accepts pointer gestures.
  virtual std::optional<PinID> gesturePinAt(Point point) = 0;
  // Hands a pinch step to the pin's window; false when the pin has no window.
  virtual bool sendMagnify(const PinID& pin, double magnification, GesturePhase phase) = 0;
};

}  // namespace zelvora
