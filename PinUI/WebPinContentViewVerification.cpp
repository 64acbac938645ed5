// How a web pin's view shows a verification page: it stops cropping to the element, shows the
// part of the page around the challenge at the page's own scale in a window large enough for it,
// and says so in its status until the element is found again.
#include "PinUI/WebPinContentView.hpp"

namespace zelvora {

std::optional<Size> WebPinContentView::verificationWindowSize() const {
  if (!verification_ || isExpanded_) return std::nullopt;
  return verification_->windowSize(preferredContentSize(), zoom_, viewportSize());
}

std::optional<Rect> WebPinContentView::verificationRegion() const {
  const auto size = verificationWindowSize();
  if (!size) return std::nullopt;
  return verification_->region(*size, viewportSize());
}

void WebPinContentView::enterVerification(WebVerification verification) {
  // A zoom preview scales a crop that the challenge replaces.
  resetZoomPreview();
  isReturningFromVerification_ = false;
  const bool changed = verification_ != verification;
  verification_ = std::move(verification);
  if (webView_) webView_->setAlpha(1);
  publishState(PinState::needsVerification);
  // The tracker repeats an unchanged challenge: the window and the layout already show it.
  if (!changed) return;
  refreshStateVisuals();
  layoutWebView();
  if (onVerificationLayoutChange) onVerificationLayoutChange();
}

void WebPinContentView::leaveVerification(bool returning) {
  if (!verification_) return;
  verification_.reset();
  isReturningFromVerification_ = returning;
  // A cropped page stays hidden until the tracker finds the element again.
  if (!isExpanded_ && !usesRealViewport() && state_ != PinState::live && webView_) webView_->setAlpha(0);
  refreshStateVisuals();
  layoutWebView();
  if (onVerificationLayoutChange) onVerificationLayoutChange();
}

}  // namespace zelvora
