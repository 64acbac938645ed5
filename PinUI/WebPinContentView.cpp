#include "PinUI/WebPinContentView.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "PinUI/DesignTokens.hpp"
#include "PinUI/PinColors.hpp"
#include "PinUI/PinLayers.hpp"
#include "PinUI/WebCookieConverter.hpp"
#include "PinUI/WebLayoutMessage.hpp"
#include "PinUI/WebPinGeometry.hpp"
#include "Platform/UI/Web/WebPortRules.hpp"

namespace zelvora {

using namespace ui;

namespace {

// The rectangle of a pick as the crop starts out: never above or left of the viewport's origin,
// never smaller than a usable pin.
Rect clampedTargetRect(const Rect& rect) {
  return {std::max(rect.minX(), 0.0), std::max(rect.minY(), 0.0),
          std::max(rect.width(), WebPinContentView::minimumTargetSize.width),
          std::max(rect.height(), WebPinContentView::minimumTargetSize.height)};
}

// The pinned address when the view may load it: only web addresses; anything else (file, data,
// javascript, chrome, about, no address at all) is a lost source.
std::optional<std::string> loadableURL(const std::string& text) { return WebLayoutMessage::webAddress(text); }

// The load of one web view, known by its generation: the session's cookies first, then the
// request. It holds the view weakly and looks again after every wait whether the load is still
// wanted.
runtime::Async<void> runLoad(std::weak_ptr<WebPinContentView> weak, std::uint64_t generation, std::string url,
                             std::optional<PendingWebSession> session, Uuid dataStore, WebPinViewServices services) {
  if (session && !session->session.cookies.empty()) {
    // The session belongs to the store it was taken for, and never to an isolated pin.
    const auto sessionStillFits = [&weak, generation, &dataStore] {
      auto self = weak.lock();
      return self && self->isCurrentWebView(generation) && !self->spec().isolateSession &&
             self->spec().dataStoreIdentifier(self->pinID()) == dataStore;
    };
    const bool cancelledBefore = co_await runtime::isCancelled();
    if (cancelledBefore || !sessionStillFits()) co_return;
    WebCookieStore& cookies = services.engine.dataStores().cookies(dataStore);
    co_await WebCookieConverter::injectCookies(session->session.cookies, url, cookies, services.cookieParser);
    const bool cancelledWhileWriting = co_await runtime::isCancelled();
    if (cancelledWhileWriting || !sessionStillFits()) co_return;
  }
  const bool cancelled = co_await runtime::isCancelled();
  auto self = weak.lock();
  if (cancelled || !self || !self->isCurrentWebView(generation)) co_return;
  WebURLRequest request;
  request.url = url;
  request.timeout = WebPinContentView::requestTimeout;
  (void)self->webView()->load(request);
}

}  // namespace

// --- Construction ---

std::shared_ptr<WebPinContentView> WebPinContentView::make(WebPinViewServices services, const Rect& frame,
                                                           const PinID& pinID, const WebPinSpec& spec, double zoom,
                                                           const std::optional<WebSessionSnapshot>& initialSession,
                                                           PinUIRuntime& runtime) {
  auto view = std::make_shared<WebPinContentView>(std::move(services), frame, pinID, spec, zoom, initialSession,
                                                  runtime, MadeByMake{});
  // Layers know their view, and deferred work can hold the view weakly, only once it is shared.
  view->buildViewTree();
  view->refreshStateVisuals();
  view->gestures_.start();
  view->installEnvironmentHandler();
  if (view->waitsForMirror()) {
    view->waitForMirror();
  } else {
    view->rebuildAndLoadWebView();
  }
  return view;
}

WebPinContentView::WebPinContentView(WebPinViewServices services, const Rect& frame, const PinID& pinID,
                                     const WebPinSpec& spec, double zoom,
                                     const std::optional<WebSessionSnapshot>& initialSession, PinUIRuntime& runtime,
                                     MadeByMake)
    : WebPinContent(frame),
      services_(std::move(services)),
      ui_(services_.ui),
      runtime_(runtime),
      pinID_(pinID),
      spec_(spec),
      zoom_(zoom) {
  setFlipped(true);
  if (initialSession && !spec_.isolateSession) {
    pendingSession_ = PendingWebSession{*initialSession, false, spec_.url, spec_.profileID,
                                        spec_.dataStoreIdentifier(pinID_)};
  }
  activeTargetRect_ = clampedTargetRect(spec_.target.initialRectInViewport);
}

WebPinContentView::~WebPinContentView() {
  // A view dropped without teardown still gives its place in the queue and its handler back.
  if (loadTicket_) loadTicket_->finish();
  loadTask_.cancel();
  if (environmentObserver_ && runtime_.hasEnvironment()) runtime_.environment().handlers().erase(*environmentObserver_);
}

PinUIRuntime::WebContentMaker WebPinContentView::maker(WebPinViewServices services) {
  return [services](const Rect& frame, const PinID& pin, const WebPinSpec& spec, double zoom,
                    const std::optional<WebSessionSnapshot>& initialSession,
                    PinUIRuntime& runtime) -> std::shared_ptr<WebPinContent> {
    return make(services, frame, pin, spec, zoom, initialSession, runtime);
  };
}

bool WebPinContentView::isWebURL(std::string_view url) { return WebLayoutMessage::isWebURL(url); }

void WebPinContentView::buildViewTree() {
  auto backing = makePinBackingLayer(ui_);
  backing->setFrame(bounds());

  // The clipping container: the web view inside it is larger than the pin and placed so that only
  // the element shows; the container's masking layer cuts the rest off.
  clipContainer_ = std::make_shared<View>(bounds());
  clipContainer_->setFlipped(true);
  auto clip = Layer::make(ui_.compositor());
  clip->update([](LayerState& state) { state.masksToBounds = true; });
  clip->setFrame(bounds());
  clipContainer_->setLayer(std::move(clip));

  topDragBar_ = DragStripView::make(ui_);
  // The strip opens the same card menu as the pin, whatever provider the window sets later.
  std::weak_ptr<View> weakSelf = weak_from_this();
  topDragBar_->contextMenuProvider = [weakSelf]() -> std::shared_ptr<Menu> {
    auto self = std::static_pointer_cast<WebPinContentView>(weakSelf.lock());
    if (!self || !self->contextMenuProvider()) return nullptr;
    return self->contextMenuProvider()();
  };

  borderLayer_ = makePinBorderLayer(ui_, PinMetrics::hoverBorder, PinNSColor::accent());
  borderLayer_->setHidden(true);
  borderLayer_->setFrame(bounds());
  backing->addSublayer(borderLayer_);
  setLayer(std::move(backing));

  capsule_ = StatusCapsule::make(ui_);
  zoomHUD_ = ZoomHUDView::make(ui_);
  addSubview(clipContainer_);
  addSubview(topDragBar_);
  addSubview(capsule_);
  addSubview(zoomHUD_);
}

void WebPinContentView::installEnvironmentHandler() {
  const Uuid key = Uuid::random();
  std::weak_ptr<View> weak = weak_from_this();
  runtime_.environment().handlers()[key] = [weak](WebEnvironmentMonitor::Recovery recovery) {
    if (auto self = std::static_pointer_cast<WebPinContentView>(weak.lock())) self->environmentRecovered(recovery);
  };
  environmentObserver_ = key;
}

// --- Rules ---

bool WebPinContentView::waitsForMirror() const {
  return services_.mirrorEnabled && spec_.mirrorID && !spec_.isolateSession && !spec_.preferDirectLoad && !isExpanded_;
}

bool WebPinContentView::usesRealViewport() const {
  return spec_.target.isLargeContent() && !spec_.useDesktopScaledLayout && mirror_.mode() == WebMirrorStateMachine::Mode::off;
}

bool WebPinContentView::initiallyVisible() const {
  return isExpanded_ || !spec_.target.selector || usesRealViewport();
}

Size WebPinContentView::viewportSize() const {
  return {std::max(spec_.target.viewportSize.width, minimumViewport.width),
          std::max(spec_.target.viewportSize.height, minimumViewport.height)};
}

Size WebPinContentView::targetDisplaySize() const {
  const Size stored = spec_.target.cropOffsetInElement ? spec_.target.cropOffsetInElement->size
                                                       : spec_.target.initialRectInViewport.size;
  return {std::max(std::round(stored.width), minimumTargetSize.width),
          std::max(std::round(stored.height), minimumTargetSize.height)};
}

// --- Building and loading ---

void WebPinContentView::rebuildAndLoadWebView() {
  // A finished view makes no web view again, whatever its owner still asks of it.
  if (isTornDown_) return;
  tearDownWebView();
  const auto url = loadableURL(spec_.url);
  if (!url) {
    pendingSession_.reset();
    publishState(PinState::sourceLost);
    return;
  }
  publishState(PinState::binding);

  const Uuid dataStore = spec_.dataStoreIdentifier(pinID_);
  WebViewConfiguration configuration;
  configuration.dataStore = dataStore;
  configuration.uaSuffix = safariApplicationName();
  configuration.mediaNeedsUserAction = true;
  // Only messages of the pin's own world reach the view.
  configuration.handlers.push_back({WebScripts::world(), std::string(WebScripts::handlerName)});

  const auto session = takeUsableSession();
  if (session) {
    if (auto storage = services_.scripts.makeStorageInjectionScript(session->session, *url, session->overwrite)) {
      configuration.userScripts.push_back(storage->script);
      pendingStorageOrigin_ = storage->origin;
    }
  }
  trackerScript_ = services_.scripts.makeTrackerScript(spec_.target, *url, isExpanded_, usesRealViewport());
  configuration.userScripts.push_back(*trackerScript_);

  auto webView = makeWebView(configuration, initiallyVisible());
  if (!webView) {
    publishState(PinState::loadFailed);
    return;
  }
  // A page shown from the start needs no locating text.
  refreshStateVisuals();
  std::weak_ptr<View> weak = weak_from_this();
  const std::uint64_t generation = webView->generation();
  loadTicket_ = runtime_.loadQueue()->enqueue([weak, generation, url = *url, session, dataStore]() mutable {
    auto self = std::static_pointer_cast<WebPinContentView>(weak.lock());
    if (!self || !self->isCurrentWebView(generation)) return;
    self->startLoad(generation, url, std::move(session), dataStore);
  });
}

std::optional<PendingWebSession> WebPinContentView::takeUsableSession() {
  auto session = std::exchange(pendingSession_, std::nullopt);
  if (!session || spec_.isolateSession) return std::nullopt;
  if (session->url != spec_.url || session->profileID != spec_.profileID ||
      !(session->dataStoreIdentifier == spec_.dataStoreIdentifier(pinID_))) {
    return std::nullopt;
  }
  return session;
}

bool WebPinContentView::isCurrentWebView(std::uint64_t generation) const {
  return !isTornDown_ && webView_ && webView_->generation() == generation;
}

void WebPinContentView::startLoad(std::uint64_t generation, const std::string& url,
                                  std::optional<PendingWebSession> session, Uuid dataStore) {
  std::weak_ptr<WebPinContentView> weak = std::static_pointer_cast<WebPinContentView>(shared_from_this());
  loadTask_.cancel();
  loadTask_ = runtime::spawn(ui_.env(), ui_.env().mainActor(), "web.pin.load",
                             runLoad(std::move(weak), generation, url, std::move(session), dataStore, services_));
}

std::shared_ptr<WebView> WebPinContentView::makeWebView(const WebViewConfiguration& configuration,
                                                        bool visible) {
  auto webView = services_.engine.makeWebView(configuration);
  if (!webView) return nullptr;
  Size size = viewportSize();
  if (usesRealViewport()) {
    const Size clip = clipContainer_->bounds().size;
    size = clip.width > 1 && clip.height > 1 ? clip : targetDisplaySize();
  }
  webView->setFrame({0, 0, size.width, size.height});
  webView->setAlpha(visible ? 1 : 0);
  // A page rebuilt while the pin sleeps starts asleep.
  if (isSleeping_) webView->setMediaSuspended(true);
  std::weak_ptr<View> weak = weak_from_this();
  webView->setEventHandler([weak](const WebViewEvent& event) {
    if (auto self = std::static_pointer_cast<WebPinContentView>(weak.lock())) self->handle(event);
  });
  installCardMenu(*webView);
  clipContainer_->addSubview(webView->view());
  webView_ = webView;
  layoutWebView();
  return webView;
}

void WebPinContentView::installCardMenu(WebView& webView) {
  // The page's own context menu ends with the pin's card menu, whatever provider the window sets.
  std::weak_ptr<View> weak = weak_from_this();
  webView.setCardMenu(services_.l10n.string("webCard.contextMenu"), [weak]() -> std::shared_ptr<Menu> {
    auto self = std::static_pointer_cast<WebPinContentView>(weak.lock());
    if (!self || !self->contextMenuProvider()) return nullptr;
    return self->contextMenuProvider()();
  });
}

void WebPinContentView::refreshLanguage() {
  refreshStateVisuals();
  if (webView_) installCardMenu(*webView_);
}

void WebPinContentView::loadPinnedURL() {
  if (mirror_.mode() != WebMirrorStateMachine::Mode::off) {
    waitForMirror();
    return;
  }
  const auto url = loadableURL(spec_.url);
  if (!url || !webView_) return;
  WebURLRequest request;
  request.url = *url;
  request.timeout = requestTimeout;
  (void)webView_->load(request);
}

void WebPinContentView::resetZoomPreview() {
  zoomPreviewBaseSize_.reset();
  hasDeferredContentSizeChange_ = false;
  Transaction identity(ui_.compositor());
  identity.setDisableActions(true);
  clipContainer_->layer()->update([](LayerState& state) { state.sublayerTransform = Transform3D(); });
  identity.commit();
}

void WebPinContentView::tearDownWebView() {
  resetZoomPreview();
  loadTask_.cancel();
  loadTask_ = {};
  if (auto ticket = std::exchange(loadTicket_, nullptr)) ticket->finish();
  retryWork_.cancel();
  if (auto webView = std::exchange(webView_, nullptr)) {
    webView->removeHandler(std::string(WebScripts::handlerName), WebScripts::world());
    webView->stopLoading();
    webView->view()->removeFromSuperview();
  }
  isChallengeResponse_ = false;
  isReturningFromVerification_ = false;
  leaveVerification(false);
  pendingStorageOrigin_.reset();
  recovery_.resetForWebViewTeardown();
}

// --- Commands ---

void WebPinContentView::apply(const WebPinSpec& spec, double zoom) {
  const WebPinSpec old = std::exchange(spec_, spec);
  zoom_ = zoom;
  const bool sessionChange =
      old.url != spec.url || old.profileID != spec.profileID || old.isolateSession != spec.isolateSession;
  const bool oldWish = old.mirrorID && !old.isolateSession && !old.preferDirectLoad;
  const bool newWish = spec.mirrorID && !spec.isolateSession && !spec.preferDirectLoad;
  const bool mirrorChange = oldWish != newWish || old.mirrorID != spec.mirrorID;
  const bool rebuild = sessionChange || old.target.selector != spec.target.selector ||
                       (!isExpanded_ && (old.useDesktopScaledLayout != spec.useDesktopScaledLayout || mirrorChange));
  if (sessionChange) pendingSession_.reset();
  if (rebuild) {
    resetZoomPreview();
    activeTargetRect_ = clampedTargetRect(spec_.target.initialRectInViewport);
    if (waitsForMirror()) {
      waitForMirror();
    } else {
      mirrorWaitWork_.cancel();
      mirror_.turnOff();
      rebuildAndLoadWebView();
    }
    return;
  }
  if (!zoomPreviewBaseSize_) layoutWebView();
}

void WebPinContentView::reload() {
  retryWork_.cancel();
  recovery_.resetForManualReload();
  if (waitsForMirror()) {
    waitForMirror();
    return;
  }
  if (!webView_) {
    rebuildAndLoadWebView();
    return;
  }
  if (!isExpanded_ && !initiallyVisible()) webView_->setAlpha(0);
  isChallengeResponse_ = false;
  isReturningFromVerification_ = false;
  leaveVerification(false);
  publishState(PinState::binding);
  loadPinnedURL();
}

void WebPinContentView::setExpanded(bool expanded) {
  if (expanded == isExpanded_) return;
  isExpanded_ = expanded;
  if (webView_) {
    webView_->evaluate(WebScripts::expandScript(expanded), WebScripts::world(), nullptr);
    if (expanded) webView_->setAlpha(1);
  }
  refreshStateVisuals();
  layoutWebView();
  if (onExpandedChange) onExpandedChange(expanded);
}

void WebPinContentView::setZoom(double zoom, bool) {
  zoom_ = zoom;
  if (!zoomPreviewBaseSize_) layoutWebView();
}

void WebPinContentView::takeThumbnail(int, ImageCompletion completion) {
  if (completion) completion(nullptr);
}

void WebPinContentView::takeFullResolutionSnapshot(bool, ImageCompletion completion) {
  if (completion) completion(nullptr);
}

void WebPinContentView::applyMirror(const WebMirrorEvent&) {}

WebSessionApplyResult WebPinContentView::applySession(const WebSessionSnapshot&) {
  return WebSessionApplyResult::rejected;
}

void WebPinContentView::setHovered(bool hovered) {
  isHovered_ = hovered;
  topDragBar_->isHovered = hovered;
  borderLayer_->setHidden(!hovered);
  topDragBar_->pillLayer()->setHidden(!hovered);
}

void WebPinContentView::showZoomHUD(double zoom) {
  zoomHUD_->show(zoom);
  zoomHUD_->layoutIn(bounds());
}

void WebPinContentView::teardown() {
  isTornDown_ = true;
  noticeWork_.cancel();
  sleepWork_.cancel();
  occlusionObserver_.cancel();
  zoomHUD_->hideImmediately();
  resetZoomPreview();
  pendingSession_.reset();
  mirrorWaitWork_.cancel();
  if (auto key = std::exchange(environmentObserver_, std::nullopt)) runtime_.environment().handlers().erase(*key);
  gestures_.stop();
  tearDownWebView();
  auto popups = std::exchange(popups_, {});
  for (const auto& popup : popups) {
    if (!popup->isClosed()) popup->close();
  }
}

// --- Flows built on this view elsewhere ---

void WebPinContentView::waitForMirror() {
  if (isTornDown_) return;
  tearDownWebView();
  mirror_.beginWaiting();
  publishState(PinState::binding);
  if (onMirrorRequest) onMirrorRequest();
}

void WebPinContentView::removeStorageScriptIfApplied() { pendingStorageOrigin_.reset(); }

}  // namespace zelvora
