// The pin window's interactive zoom: a scroll or pinch session that scales the panel about the
// point where it began, committed to the spec 0.3 s after its last step; refusals, the content
// sizes held back meanwhile, and pinches caught by the application's interceptor.
#include <charconv>
#include <cmath>

#include "PinUI/PinWindowController.hpp"

namespace zelvora {

namespace {

// How long after the last step a zoom is committed.
constexpr runtime::Duration zoomCommitDelay = std::chrono::milliseconds(300);

// A number with a fixed count of decimals, never in the locale's form.
std::string fixedDecimals(double value, int decimals) {
  if (!std::isfinite(value)) return std::isnan(value) ? "nan" : (value < 0 ? "-inf" : "inf");
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  return std::string(buffer, result.ptr);
}

std::string wholeNumber(double value) { return fixedDecimals(std::trunc(value), 0); }

std::string sizeText(Size size) { return wholeNumber(size.width) + "x" + wholeNumber(size.height); }

const char* flagText(bool flag) { return flag ? "true" : "false"; }

const char* phaseName(PinZoomPhase phase) {
  switch (phase) {
    case PinZoomPhase::discrete:
      return "discrete";
    case PinZoomPhase::began:
      return "began";
    case PinZoomPhase::changed:
      return "changed";
    case PinZoomPhase::ended:
      return "ended";
  }
  return "discrete";
}

PinZoomPhase zoomPhase(GesturePhase phase) {
  switch (phase) {
    case GesturePhase::began:
      return PinZoomPhase::began;
    case GesturePhase::changed:
      return PinZoomPhase::changed;
    case GesturePhase::ended:
      return PinZoomPhase::ended;
  }
  return PinZoomPhase::changed;
}

}  // namespace

void PinWindowController::logDiagnostic(const std::string& message) {
  if (auto delegate = this->delegate()) delegate->didLogDiagnostic(id_, message);
}

// --- Input ---

bool PinWindowController::acceptsPointerGestures() const {
  return panel_->isVisible() && !panel_->ignoresMouseEvents();
}

void PinWindowController::handleInterceptedMagnify(double magnification, GesturePhase phase) {
  const PinZoomPhase mapped = zoomPhase(phase);
  if (auto web = webContent()) {
    web->handleMagnify(magnification, mapped, "tap");
    return;
  }
  if (!captureContent()) return;
  const double step = std::isfinite(magnification) ? magnification : 0;
  if (step == 0 && mapped != PinZoomPhase::ended) return;
  if (const auto& onZoom = content_->onZoom()) onZoom(PinZoomInput{step, ui_.pointer().mouseLocation(), mapped});
}

void PinWindowController::handleZoomInput(const PinZoomInput& input) {
  if (const auto web = webContent()) {
    const bool expanded = web->isExpanded();
    const bool verifying = web->verificationWindowSize().has_value();
    if (expanded || verifying) {
      logDiagnostic(std::string("blocked canZoom=false expanded=") + flagText(expanded) +
                    " verifying=" + flagText(verifying));
      cancelPendingZoom();
      return;
    }
  }
  const double delta = input.logScaleDelta;
  if (input.phase == PinZoomPhase::ended) {
    if (!zoomSession_ && delta == 0) return;
    if (delta != 0) applyInteractiveZoomDelta(delta, input.anchor);
    finishInteractiveZoomAndCommit();
    return;
  }
  const bool continues = zoomSession_ && input.phase != PinZoomPhase::began;
  if (!continues) {
    if (delta == 0) return;
    zoomSession_.emplace(panel_->frame(), input.anchor, spec_.display.zoom());
    logDiagnostic("session start zoom=" + fixedDecimals(spec_.display.zoom(), 3) +
                  " frame=" + sizeText(panel_->frame().size) + " content=" + sizeText(contentSize_) +
                  " phase=" + phaseName(input.phase) + " delta=" + fixedDecimals(delta, 4));
  }
  applyInteractiveZoomDelta(delta, input.anchor);
  scheduleZoomCommit();
}

// --- The session ---

void PinWindowController::applyInteractiveZoomDelta(double delta, Point anchor) {
  if (!zoomSession_) zoomSession_.emplace(panel_->frame(), anchor, spec_.display.zoom());
  suppressToolbarForGesture();
  const double zoom = zoomSession_->applyLogScaleDelta(delta);
  if (zoom != spec_.display.zoom()) {
    hasUncommittedZoomChange_ = true;
    spec_.display.setZoom(zoom);
    if (auto web = webContent()) web->setZoom(zoom, true);
    // Every step of one gesture scales about the point where it began.
    resize(zoomSession_->anchor);
  }
  if (content_) content_->showZoomHUD(zoom);
}

void PinWindowController::scheduleZoomCommit() {
  zoomCommitWork_.cancel();
  std::weak_ptr<PinWindowController> weak = weak_from_this();
  zoomCommitWork_ = ui_.queue().after(zoomCommitDelay, [weak] {
    if (auto self = weak.lock()) self->finishInteractiveZoomAndCommit();
  });
}

void PinWindowController::finishInteractiveZoomAndCommit() {
  const bool changed = hasUncommittedZoomChange_;
  const std::optional<Size> pending = pendingContentSizeDuringZoom_;
  zoomCommitWork_.cancel();
  zoomSession_.reset();
  hasUncommittedZoomChange_ = false;
  pendingContentSizeDuringZoom_.reset();
  const auto web = webContent();
  if (web) web->endInteractiveZoom();
  endToolbarGestureSuppression();

  if (pending && *pending != contentSize_ && !(web && web->isExpanded())) {
    contentSize_ = *pending;
    resize();
  }
  logDiagnostic(std::string("commit changed=") + flagText(changed) + " zoom=" +
                fixedDecimals(spec_.display.zoom(), 3) + " frame=" + sizeText(panel_->frame().size));
  if (!changed) return;
  const Point stored = originAfterMoveTo(currentTopLeft());
  spec_.display.setOrigin(stored);
  isRescuedToVisibleScreen_ = false;
  send(PinAction::setZoom(spec_.display.zoom(), stored));
}

void PinWindowController::cancelPendingZoom() {
  zoomCommitWork_.cancel();
  zoomSession_.reset();
  hasUncommittedZoomChange_ = false;
  pendingContentSizeDuringZoom_.reset();
  if (auto web = webContent()) web->endInteractiveZoom();
}

// --- A web page's content size ---

void PinWindowController::webContentSizeChanged(Size size) {
  // The page measures itself; a size no window can have keeps the last one.
  if (!std::isfinite(size.width) || !std::isfinite(size.height) || size.width < 0 || size.height < 0) return;
  const auto web = webContent();
  if (web && web->isExpanded()) return;
  if (isZooming()) {
    pendingContentSizeDuringZoom_ = size;
    logDiagnostic("contentSize deferred during zoom " + sizeText(contentSize_) + "\u2192" + sizeText(size));
    return;
  }
  contentSize_ = size;
  resize();
}

}  // namespace zelvora
