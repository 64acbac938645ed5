// WebPinContent: what a pin window needs of the view that shows one web pin: its callbacks, the
// page's size and expansion, commands (apply, reload, relocate, expand, zoom), snapshots and the
// bridge traffic (mirror events, the browser's session). The real view lives above the pin
// windows; the window sees it only through this interface. Main actor only.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "PinCore/CapturedFrame.hpp"
#include "PinCore/PinEvent.hpp"
#include "PinCore/PinID.hpp"
#include "PinCore/WebMirrorMessages.hpp"
#include "PinCore/WebPinSpec.hpp"
#include "PinCore/WebSessionSnapshot.hpp"
#include "PinUI/PinContentHost.hpp"
#include "PinUI/PinZoomInput.hpp"

namespace zelvora {

// What became of a browser session handed to a web pin's view.
enum class WebSessionApplyResult { applied, deferred, rejected };

class WebPinContent : public PinContentHost {
 public:
  using ImageCompletion = std::function<void(ImageRef)>;

  using PinContentHost::PinContentHost;

  // Set by the pin window; each may stay empty.
  // Hears each change of state() after the owner set it. A state reached while the view was being
  // made (a page that cannot load is sourceLost at once) is not reported: the owner reads state()
  // right after wiring its callbacks.
  std::function<void(PinState)> onStateChange;
  // The size the pin should have at zoom 1 changed.
  std::function<void(Size)> onContentSizeChange;
  std::function<void(const std::string&)> onZoomDiagnostic;
  std::function<void(bool expanded)> onExpandedChange;
  // A verification page appeared, changed size or went away.
  std::function<void()> onVerificationLayoutChange;
  // The view wants the browser tab's DOM mirror.
  std::function<void()> onMirrorRequest;
  std::function<void(std::int64_t nodeID, const WebMirrorInput&)> onMirrorInput;
  std::function<void()> onMouseDownInside;

  // The last state the view published.
  virtual PinState state() const = 0;
  // The whole page is shown and interactive instead of the cropped element.
  virtual bool isExpanded() const = 0;
  // The size the pin window should have at zoom 1.
  virtual Size preferredContentSize() const = 0;
  // The window size a verification page needs while it shows and the view is not expanded.
  virtual std::optional<Size> verificationWindowSize() const = 0;

  // Reloads, or switches between direct load and mirror, when fields that matter for loading changed.
  virtual void apply(const WebPinSpec& spec, double zoom) = 0;
  virtual void reload() = 0;
  // Makes the page's tracker find the element again.
  virtual void relocate() = 0;
  // Reports the change through onExpandedChange.
  virtual void setExpanded(bool expanded) = 0;
  virtual void setZoom(double zoom, bool interactive) = 0;
  virtual void endInteractiveZoom() = 0;
  // One pinch step for the web pin.
  virtual void handleMagnify(double magnification, PinZoomPhase phase, const std::string& source) = 0;

  // The visible part of the page at most maxPixelLongSide pixels on its longer side; null when it
  // cannot be drawn. The completion may run at once.
  virtual void takeThumbnail(int maxPixelLongSide, ImageCompletion completion) = 0;
  // The shown region at full resolution; null on failure.
  virtual void takeFullResolutionSnapshot(bool afterScreenUpdates, ImageCompletion completion) = 0;

  virtual void applyMirror(const WebMirrorEvent& event) = 0;
  virtual WebSessionApplyResult applySession(const WebSessionSnapshot& snapshot) = 0;
};

}  // namespace zelvora
