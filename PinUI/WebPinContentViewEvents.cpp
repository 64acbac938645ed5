// What a web pin's view does with its web view's events and the tracker's messages, how it
// publishes its state and shows it in the status capsule, and how it lays itself out.
#include <cmath>
#include <nlohmann/json.hpp>

#include "PinUI/WebLayoutMessage.hpp"
#include "PinUI/WebPinContentView.hpp"
#include "PinUI/WebPinGeometry.hpp"

namespace zelvora {

using namespace ui;

namespace {

bool isFinalState(PinState state) {
  switch (state) {
    case PinState::live:
    case PinState::sourceLost:
    case PinState::needsVerification:
    case PinState::needsLogin:
    case PinState::loadFailed:
      return true;
    default:
      return false;
  }
}

}  // namespace

// --- Web view events ---

void WebPinContentView::handle(const WebViewEvent& event) {
  // Events of a replaced web view change nothing.
  if (!isCurrentWebView(generationOf(event))) return;
  std::visit(
      [this](const auto& value) {
        using Event = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<Event, web_event::ResponsePolicy>) {
          responsePolicy(value);
        } else if constexpr (std::is_same_v<Event, web_event::DidCommit>) {
          didCommit();
        } else if constexpr (std::is_same_v<Event, web_event::DidFinish>) {
          didFinish();
        } else if constexpr (std::is_same_v<Event, web_event::DidFail>) {
          loadFailed(value);
        } else if constexpr (std::is_same_v<Event, web_event::ProcessTerminated>) {
          contentProcessTerminated();
        } else if constexpr (std::is_same_v<Event, web_event::CreateWindow>) {
          createWindow(value);
        } else if constexpr (std::is_same_v<Event, web_event::ScriptMessage>) {
          scriptMessage(value);
        }
      },
      event);
}

void WebPinContentView::responsePolicy(const web_event::ResponsePolicy& response) {
  if (!response.mainFrame) return;
  // The engine shows no response headers: a challenge is a refused or unavailable page, which the
  // tracker confirms by the challenge's markers in the document.
  isChallengeResponse_ = response.status == 403 || response.status == 503;
}

void WebPinContentView::didCommit() {
  webView_->evaluate(WebScripts::commitScript(isExpanded_, isChallengeResponse_), WebScripts::world(), nullptr);
}

void WebPinContentView::didFinish() {
  recovery_.markNavigationFinished();
  removeStorageScriptIfApplied();
  if (!spec_.target.selector) publishState(PinState::live);
}

void WebPinContentView::createWindow(const web_event::CreateWindow& request) {
  if (request.hasTargetFrame || request.url.empty()) return;
  if (!isExpanded_) {
    // A cropped pin opens no window: a web address goes to the user's browser.
    if (isWebURL(request.url)) openOutside(request.url);
    return;
  }
  if (!services_.makePopup) return;
  auto popup = services_.makePopup({request.url, request.features, spec_.dataStoreIdentifier(pinID_), window()});
  if (!popup) return;
  std::weak_ptr<View> weakView = weak_from_this();
  std::weak_ptr<WebPopup> weakPopup = popup;
  popup->onClose = [weakView, weakPopup] {
    auto self = std::static_pointer_cast<WebPinContentView>(weakView.lock());
    auto closed = weakPopup.lock();
    if (!self || !closed) return;
    std::erase(self->popups_, closed);
  };
  popups_.push_back(std::move(popup));
}

void WebPinContentView::openOutside(const std::string& url) {
  if (runtime_.pageOpener) runtime_.pageOpener->open(url, std::nullopt);
}

// --- Script messages ---

void WebPinContentView::scriptMessage(const web_event::ScriptMessage& message) {
  if (message.name != WebScripts::handlerName || !(message.world == WebScripts::world()) || !message.isMainFrame) return;
  const nlohmann::json body = nlohmann::json::parse(message.body, nullptr, false);
  if (body.is_discarded() || !body.is_object() || body.empty()) return;
  const auto status = body.find("status");
  if (status == body.end() || !status->is_string()) return;
  const std::string& kind = status->get_ref<const std::string&>();
  if (kind == "mirrorInput") {
    mirrorInput(body);
  } else if (kind == "openExternal") {
    openExternal(body);
  } else if (kind == "ok") {
    trackerFound(body);
  } else if (kind == "challenge") {
    enterVerification(WebVerification::parse(body));
  } else if (kind == "searching") {
    targetMissing(false, body);
  } else if (kind == "lost") {
    targetMissing(true, body);
  }
}

void WebPinContentView::trackerFound(const nlohmann::json& body) {
  const auto rect = WebLayoutMessage::reportedRect(body);
  if (!rect) return;
  const Rect reported{rect->minX(), rect->minY(), std::max(rect->width(), minimumReportedSide),
                      std::max(rect->height(), minimumReportedSide)};
  const bool sizeChanged = std::abs(reported.width() - activeTargetRect_.width()) >= 1 ||
                           std::abs(reported.height() - activeTargetRect_.height()) >= 1;
  recovery_.markLive();
  // A verification page that was shown, or that the pin was coming back from, has been passed.
  const bool hadVerification = verification_.has_value();
  const bool wasVerifying = hadVerification || isReturningFromVerification_;
  verification_.reset();
  isReturningFromVerification_ = false;
  isChallengeResponse_ = false;
  const bool realViewport = usesRealViewport();
  if (!realViewport) activeTargetRect_ = reported;
  publishState(PinState::live);
  if (wasVerifying) showNotice(services_.l10n.string("webCard.verified"));
  if (!isExpanded_) {
    if (!zoomPreviewBaseSize_) {
      layoutWebView();
      if (sizeChanged && !realViewport) {
        if (onContentSizeChange) onContentSizeChange(preferredContentSize());
      } else if (hadVerification && onVerificationLayoutChange) {
        // The window leaves the challenge's size for the one it had.
        onVerificationLayoutChange();
      }
    } else if (sizeChanged && !realViewport) {
      hasDeferredContentSizeChange_ = true;
    }
  }
  if (webView_) webView_->setAlpha(1);
}

void WebPinContentView::mirrorInput(const nlohmann::json& body) {
  if (!mirror_.isShowing() || !services_.mirrorEnabled || !spec_.followsSourceMirror()) return;
  auto input = WebLayoutMessage::mirrorInput(body);
  if (input && onMirrorInput) onMirrorInput(input->nodeID, input->input);
}

void WebPinContentView::openExternal(const nlohmann::json& body) {
  if (auto url = WebLayoutMessage::externalURL(body)) openOutside(*url);
}

// --- State ---

void WebPinContentView::publishState(PinState state) {
  if (isFinalState(state)) {
    if (auto ticket = std::exchange(loadTicket_, nullptr)) ticket->finish();
  }
  if (state == state_) return;
  state_ = state;
  refreshStateVisuals();
  if (onStateChange) onStateChange(state);
}

void WebPinContentView::refreshStateVisuals() {
  const L10n& l10n = services_.l10n;
  std::optional<std::string> text;
  std::optional<StatusIndicator> dot;
  if (notice_) {
    text = *notice_;
  } else if (verification_ && !isExpanded_) {
    text = l10n.string(verification_->message());
    dot = StatusIndicator::stale;
  } else if (state_ == PinState::needsLogin && !isExpanded_) {
    text = l10n.string("webCard.needsLogin");
    dot = StatusIndicator::stale;
  } else if (state_ == PinState::sourceLost) {
    text = l10n.string("webCard.targetLost");
    dot = StatusIndicator::lost;
  } else if (state_ == PinState::loadFailed) {
    const char* key = recovery_.hasGivenUpAfterCrashes() ? "webCard.crashedRepeatedly"
                      : runtime_.environment().isOnline() ? "webCard.loadFailedRetrying"
                                                          : "webCard.offline";
    text = l10n.string(key);
    dot = StatusIndicator::lost;
  } else if ((state_ == PinState::binding || state_ == PinState::searching) && !isExpanded_ &&
             (!webView_ || webView_->alpha() < 0.5)) {
    text = l10n.string("webCard.locating");
  }
  capsule_->update(text, dot);
  if (text) {
    capsule_->setNeedsLayout();
    setNeedsLayout();
  }
}

void WebPinContentView::showNotice(const std::string& notice) {
  noticeWork_.cancel();
  notice_ = notice;
  refreshStateVisuals();
  std::weak_ptr<View> weak = weak_from_this();
  noticeWork_ = ui_.queue().after(noticeDuration, [weak] {
    auto self = std::static_pointer_cast<WebPinContentView>(weak.lock());
    if (!self) return;
    self->notice_.reset();
    self->refreshStateVisuals();
  });
}

void WebPinContentView::relocate() {
  if (!webView_) {
    rebuildAndLoadWebView();
    return;
  }
  // A verification page stays what the pin shows until the tracker finds the element.
  if (!verification_) publishState(PinState::searching);
  // The owner may have torn the view down on hearing the state.
  if (!webView_) return;
  std::weak_ptr<View> weak = weak_from_this();
  webView_->evaluate(std::string(WebScripts::trackNowScript), WebScripts::world(), [weak](auto) {
    if (auto self = std::static_pointer_cast<WebPinContentView>(weak.lock())) self->layoutWebView();
  });
}

// --- Layout ---

void WebPinContentView::layout() {
  const Rect area = bounds();
  clipContainer_->setFrame(area);
  topDragBar_->setFrame(WebPinGeometry::topDragHandleFrame(area));
  Transaction relayout(ui_.compositor());
  relayout.setDisableActions(true);
  layer()->setFrame(area);
  clipContainer_->layer()->setFrame(clipContainer_->bounds());
  borderLayer_->setFrame(area);
  relayout.commit();
  capsule_->layoutIn(area);
  zoomHUD_->layoutIn(area);
  if (!zoomPreviewBaseSize_) layoutWebView();
}

void WebPinContentView::layoutWebView() {
  if (!webView_) return;
  WebPinGeometry::LayoutInputs inputs;
  inputs.containerBounds = clipContainer_->bounds();
  inputs.viewportSize = viewportSize();
  inputs.activeTargetRect = activeTargetRect_;
  inputs.zoom = zoom_;
  inputs.isExpanded = isExpanded_;
  inputs.expandedPageZoom = gestures_.expandedPageZoom();
  inputs.verificationRegion = verificationRegion();
  inputs.usesRealViewport = usesRealViewport();
  const auto placed = WebPinGeometry::webViewLayout(inputs);
  webView_->setPageZoom(placed.pageZoom);
  webView_->setFrame(placed.frame);
}

Size WebPinContentView::screenSize() const {
  if (auto shown = window()) {
    if (auto screen = shown->screen()) return screen->visibleFrame.size;
  }
  if (auto primary = ui_.screens().primary()) return primary->visibleFrame.size;
  return fallbackScreenSize;
}

Size WebPinContentView::preferredContentSize() const {
  WebPinGeometry::ContentSizeInputs inputs;
  inputs.viewportSize = viewportSize();
  inputs.activeTargetRect = activeTargetRect_;
  inputs.targetDisplaySize = targetDisplaySize();
  inputs.isExpanded = isExpanded_;
  inputs.usesRealViewport = usesRealViewport();
  inputs.screenSize = screenSize();
  return WebPinGeometry::preferredContentSize(inputs);
}

}  // namespace zelvora
