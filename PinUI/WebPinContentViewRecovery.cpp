// How a web pin's view keeps its pin alive when things go wrong: a failed load is retried after
// the recovery policy's growing delays, an ended content process is reloaded in the same web view
// until it ends too often, a missing element becomes a sign-in, drifted, searching or lost pin,
// and the network's or the machine's return retries, reloads or re-tracks.
#include <nlohmann/json.hpp>

#include "PinUI/WebLayoutMessage.hpp"
#include "PinUI/WebPinContentView.hpp"

namespace zelvora {

using namespace ui;

void WebPinContentView::loadFailed(const web_event::DidFail& failure) {
  // A cancelled load (whatever reported it) and one interrupted by a download or a refused scheme
  // are no failures of the page.
  if (failure.code == kURLErrorCancelled ||
      (failure.domain == kWebKitErrorDomain && failure.code == kWebKitErrorFrameLoadInterrupted)) {
    return;
  }
  isChallengeResponse_ = false;
  isReturningFromVerification_ = false;
  leaveVerification(false);
  if (!isExpanded_ && webView_) webView_->setAlpha(0);
  publishState(PinState::loadFailed);
  refreshStateVisuals();
  scheduleRetry();
}

void WebPinContentView::scheduleRetry() {
  retryWork_.cancel();
  const auto delay = std::chrono::duration_cast<runtime::Duration>(recovery_.nextRetryDelay());
  std::weak_ptr<View> weak = weak_from_this();
  retryWork_ = ui_.queue().after(delay, [weak] {
    auto self = std::static_pointer_cast<WebPinContentView>(weak.lock());
    // Anything that loaded the pin meanwhile (a reload, a new spec, a crash's reload) wins.
    if (!self || self->isTornDown_ || self->state_ != PinState::loadFailed) return;
    self->retryWork_.cancel();
    self->publishState(PinState::binding);
    self->loadPinnedURL();
  });
}

void WebPinContentView::contentProcessTerminated() {
  isChallengeResponse_ = false;
  isReturningFromVerification_ = false;
  leaveVerification(false);
  if (!isExpanded_ && webView_) webView_->setAlpha(0);
  if (recovery_.recordCrash(ui_.env().now()) == WebRecoveryPolicy::CrashDecision::giveUp) {
    // No retry: the pin stays failed until it is loaded again by hand.
    retryWork_.cancel();
    publishState(PinState::loadFailed);
    refreshStateVisuals();
    return;
  }
  publishState(PinState::binding);
  loadPinnedURL();
}

void WebPinContentView::targetMissing(bool lost, const nlohmann::json& body) {
  // A challenge page hides the element: the verification view stays.
  if (isChallengeResponse_) {
    enterVerification(verification_.value_or(WebVerification{}));
    return;
  }
  if (WebLayoutMessage::flag(body, "login")) {
    leaveVerification(false);
    isReturningFromVerification_ = false;
    if (!isExpanded_ && webView_) webView_->setAlpha(0);
    publishState(PinState::needsLogin);
    return;
  }
  if (WebLayoutMessage::flag(body, "drifted") && recovery_.shouldResetDriftedRoute(isExpanded_, ui_.env().now())) {
    publishState(PinState::searching);
    loadPinnedURL();
    return;
  }
  if (lost) {
    leaveVerification(false);
    isReturningFromVerification_ = false;
    if (usesRealViewport() && !isExpanded_) {
      // The whole viewport is the pin: the page is worth showing without its element.
      if (webView_) webView_->setAlpha(1);
      publishState(PinState::live);
    } else {
      if (!isExpanded_ && webView_) webView_->setAlpha(0);
      publishState(PinState::sourceLost);
    }
    return;
  }
  leaveVerification(true);
  publishState(PinState::searching);
}

void WebPinContentView::environmentRecovered(WebEnvironmentMonitor::Recovery recovery) {
  if (isTornDown_ || !webView_) return;
  const auto action = recovery_.environmentRecoveryAction(state_, isExpanded_,
                                                          WebRecoveryPolicy::Seconds(recovery.interruption));
  switch (action) {
    case WebRecoveryPolicy::EnvironmentAction::retryNow:
      retryWork_.cancel();
      publishState(PinState::binding);
      loadPinnedURL();
      break;
    case WebRecoveryPolicy::EnvironmentAction::reload:
      reload();
      break;
    case WebRecoveryPolicy::EnvironmentAction::retrack:
      webView_->evaluate(std::string(WebScripts::trackNowScript), WebScripts::world(), nullptr);
      break;
    case WebRecoveryPolicy::EnvironmentAction::none:
      break;
  }
}

}  // namespace zelvora
