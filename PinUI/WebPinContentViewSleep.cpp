// A web pin's light sleep: once its window has been covered for a few seconds, the page's media
// are suspended; when the window shows again they resume at once and the tracker measures the
// element again. The page, the tracker and every timer keep running meanwhile.
#include "PinUI/WebPinContentView.hpp"

namespace zelvora {

void WebPinContentView::viewDidMoveToWindow() {
  WebPinContent::viewDidMoveToWindow();
  occlusionObserver_.cancel();
  // Out of any window: the observer goes, but an armed sleep still comes and isSleeping keeps its
  // value until the next evaluation in a window.
  auto shown = window();
  if (!shown || isTornDown_) return;
  std::weak_ptr<View> weak = weak_from_this();
  occlusionObserver_ = shown->observeOcclusion([weak] {
    if (auto self = std::static_pointer_cast<WebPinContentView>(weak.lock())) self->occlusionChanged();
  });
  occlusionChanged();
}

void WebPinContentView::occlusionChanged() {
  sleepWork_.cancel();
  const auto shown = window();
  if (shown && shown->isOcclusionVisible()) {
    setSleeping(false);
    return;
  }
  // Only a window that stays covered for the whole delay sleeps: a window passing over the pin
  // neither suspends nor resumes anything.
  std::weak_ptr<View> weak = weak_from_this();
  sleepWork_ = ui_.queue().after(coveredSleepDelay, [weak] {
    if (auto self = std::static_pointer_cast<WebPinContentView>(weak.lock())) self->setSleeping(true);
  });
}

void WebPinContentView::setSleeping(bool sleeping) {
  if (isSleeping_ == sleeping || !webView_) return;
  isSleeping_ = sleeping;
  webView_->setMediaSuspended(sleeping);
  if (!sleeping) webView_->evaluate(std::string(WebScripts::trackNowScript), WebScripts::world(), nullptr);
}

}  // namespace zelvora
