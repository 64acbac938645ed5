#include "PinUI/PinWindowController.hpp"

#include "PinCore/PinOperations.hpp"
#include "PinUI/PinMenu.hpp"
#include "PinUI/PinPanel.hpp"

namespace zelvora {

namespace {

// The first content size: a frozen pin's still, a web pin's target as shown, else a placeholder
// until the first frame tells the captured region's size.
Size firstContentSize(const PinSpec& spec) {
  if (spec.frozen) return spec.frozen->contentSize;
  if (const auto* web = spec.content.web()) return web->target.displaySize();
  return PinWindowController::initialContentSize;
}

bool wantsWebView(const PinSpec& spec) { return spec.content.web() != nullptr && !spec.isFrozen(); }

}  // namespace

std::shared_ptr<PinWindowController> PinWindowController::make(Services services, PinSpec spec,
                                                               std::weak_ptr<PinWindowDelegate> delegate,
                                                               std::optional<WebSessionSnapshot> initialWebSession,
                                                               ImageRef initialFrozenImage) {
  auto controller = std::make_shared<PinWindowController>(services, std::move(spec), std::move(delegate),
                                                          std::move(initialFrozenImage), MadeByMake{});
  controller->start(std::move(initialWebSession));
  return controller;
}

PinWindowController::PinWindowController(Services services, PinSpec spec, std::weak_ptr<PinWindowDelegate> delegate,
                                         ImageRef initialFrozenImage, MadeByMake)
    : ui_(services.ui),
      l10n_(services.l10n),
      runtime_(services.runtime),
      times_(services.times),
      id_(spec.id),
      delegate_(std::move(delegate)),
      badge_(services.ui, services.l10n),
      clickThroughBadge_(ClickThroughBadgeView::make(services.ui, services.l10n)),
      spec_(std::move(spec)),
      frozenImage_(std::move(initialFrozenImage)),
      contentSize_(firstContentSize(spec_)) {
  panel_ = PinPanel::make(ui_, std::make_shared<ui::View>(Rect(Point{0, 0}, contentSize_)));
  toolbar_ = PinToolbar::make(ui_, l10n_);
}

PinWindowController::~PinWindowController() { runtime_.clickThroughMonitor().unregister(this); }

void PinWindowController::start(std::optional<WebSessionSnapshot> initialWebSession) {
  std::weak_ptr<PinWindowController> weak = weak_from_this();
  toolbar_->onAction = [weak](const PinAction& action) {
    if (auto self = weak.lock()) self->handleToolbarAction(action);
  };
  toolbar_->setOnHoverChange([weak](bool hovering) {
    if (auto self = weak.lock()) self->hoverChanged(hovering);
  });
  toolbar_->onFrameChange = [weak](std::optional<Rect> frame) {
    auto self = weak.lock();
    if (!self) return;
    if (auto delegate = self->delegate()) delegate->toolbarFrameChanged(self->id_, frame);
  };
  toolbar_->menuProvider = [weak]() -> std::shared_ptr<ui::Menu> {
    if (auto self = weak.lock()) return self->makeCardMenu(false);
    return std::make_shared<ui::Menu>();
  };

  installContent(std::move(initialWebSession));
  panel_->setFrameTopLeftPoint(spec_.display.origin());
  apply(spec_);
  reconcileScreenPlacement();
  observe();
  panel_->orderFrontRegardless();
  badge_.sync(panel_);

  lastLiveState_ = PinState::binding;
  if (auto capture = captureContent()) capture->setState(PinState::binding);
  updateStateAccessories(PinState::binding);
}

void PinWindowController::observe() {
  std::weak_ptr<PinWindowController> weak = weak_from_this();
  screenObserver_ = ui_.screens().observe([weak] {
    if (auto self = weak.lock()) self->reconcileScreenPlacement();
  });
  languageObserver_ = l10n_.observeLanguageChange([weak] {
    auto self = weak.lock();
    if (!self) return;
    self->toolbar_->refreshLanguage();
    if (self->content_) self->content_->refreshLanguage();
  });
}

void PinWindowController::dropObservers() {
  screenObserver_ = ui::Registration();
  languageObserver_ = LanguageObservation();
}

std::shared_ptr<PinContentView> PinWindowController::captureContent() const {
  return std::dynamic_pointer_cast<PinContentView>(content_);
}

std::shared_ptr<WebPinContent> PinWindowController::webContent() const {
  return std::dynamic_pointer_cast<WebPinContent>(content_);
}

// --- Content ---

void PinWindowController::installContent(std::optional<WebSessionSnapshot> initialWebSession) {
  if (content_) {
    content_->teardown();
    content_.reset();
  }
  clickThroughBadge_->removeFromSuperview();
  if (wantsWebView(spec_)) {
    installWebContent(*spec_.content.web(), std::move(initialWebSession));
  } else {
    installCaptureContent();
  }
  if (content_) {
    wireHost(*content_);
    panel_->setContentView(content_);
    content_->addSubview(clickThroughBadge_);
    clickThroughBadge_->layoutIn(content_->bounds());
  }
  toolbar_->setWebInteractive(spec_.content.web() != nullptr);
  toolbar_->setFrozenSnapshot(spec_.frozen);
  toolbar_->setWebExpanded(false);
}

void PinWindowController::installWebContent(const WebPinSpec& web, std::optional<WebSessionSnapshot> initialWebSession) {
  if (!runtime_.makeWebContent) return;
  auto view = runtime_.makeWebContent(Rect(Point{0, 0}, contentSize_), id_, web, spec_.display.zoom(),
                                      initialWebSession, runtime_);
  if (!view) return;
  std::weak_ptr<PinWindowController> weak = weak_from_this();
  view->onStateChange = [weak](PinState state) {
    if (auto self = weak.lock()) self->webStateChanged(state);
  };
  view->onContentSizeChange = [weak](Size size) {
    if (auto self = weak.lock()) self->webContentSizeChanged(size);
  };
  view->onZoomDiagnostic = [weak](const std::string& message) {
    auto self = weak.lock();
    if (!self) return;
    if (auto delegate = self->delegate()) delegate->didLogDiagnostic(self->id_, message);
  };
  view->onExpandedChange = [weak](bool expanded) {
    if (auto self = weak.lock()) self->expandedChanged(expanded);
  };
  view->onVerificationLayoutChange = [weak] {
    if (auto self = weak.lock()) self->resize();
  };
  view->onMirrorRequest = [weak] {
    if (auto self = weak.lock()) self->send(PinAction::requestMirror());
  };
  view->onMirrorInput = [weak](std::int64_t nodeID, const WebMirrorInput& input) {
    if (auto self = weak.lock()) self->send(PinAction::mirrorInput(nodeID, input));
  };
  // A click into the page keeps the keyboard with the pin when the pointer leaves.
  view->onMouseDownInside = [weak] {
    auto self = weak.lock();
    if (!self) return;
    self->isKeyFromHover_ = false;
    self->finishSlideNow();
  };
  contentSize_ = view->preferredContentSize();
  // A state the page reached while the view was being made was told to nobody (a page that cannot
  // load is sourceLost at once). It is taken as a change on the next turn, once the pin is set up.
  if (view->state() != PinState::binding) {
    std::weak_ptr<WebPinContent> made = view;
    webStateReachedWhileMade_ = ui_.queue().after(runtime::Duration::zero(), [weak, made] {
      auto self = weak.lock();
      auto current = made.lock();
      if (self && current && self->content_ == current) self->webStateChanged(current->state());
    });
  }
  content_ = std::move(view);
}

void PinWindowController::webStateChanged(PinState state) {
  lastLiveState_ = state;
  updateStateAccessories(state);
  if (auto delegate = this->delegate()) delegate->didChangeWebState(id_, state);
  endWakingIfSettled(state);
}

void PinWindowController::installCaptureContent() {
  auto view = PinContentView::make(ui_, l10n_, Rect(Point{0, 0}, contentSize_));
  std::weak_ptr<PinWindowController> weak = weak_from_this();
  view->onPress = [weak] {
    if (auto self = weak.lock()) self->finishSlideNow();
  };
  content_ = view;
  applyCaptureContent(*view);
}

void PinWindowController::applyCaptureContent(PinContentView& view) {
  view.setFrozen(spec_.isFrozen());
  if (spec_.isFrozen()) {
    view.onDoubleClick = nullptr;
    contentSize_ = spec_.frozen->contentSize;
    if (frozenImage_) showFrozenStill(view);
  } else {
    std::weak_ptr<PinWindowController> weak = weak_from_this();
    view.onDoubleClick = [weak] {
      if (auto self = weak.lock()) self->send(PinAction::bringSourceToFront());
    };
  }
}

void PinWindowController::showFrozenStill(PinContentView& view) {
  const CapturedFrame still(frozenImage_, Rect(Point{0, 0}, spec_.frozen->contentSize), 0, std::nullopt);
  view.show(still);
}

void PinWindowController::wireHost(PinContentHost& host) {
  std::weak_ptr<PinWindowController> weak = weak_from_this();
  host.setOnHoverChange([weak](bool hovering) {
    if (auto self = weak.lock()) self->hoverChanged(hovering);
  });
  host.setOnDrag([weak](Point proposedOrigin, bool snap) {
    auto self = weak.lock();
    return self ? self->drag(proposedOrigin, snap) : proposedOrigin;
  });
  host.setOnDragEnd([weak] {
    if (auto self = weak.lock()) self->dragEnded();
  });
  host.setOnZoom([weak](const PinZoomInput& input) {
    if (auto self = weak.lock()) self->handleZoomInput(input);
  });
  host.setContextMenuProvider([weak]() -> std::shared_ptr<ui::Menu> {
    if (auto self = weak.lock()) return self->makeCardMenu(true);
    return nullptr;
  });
}

// --- Applying a spec ---

void PinWindowController::apply(PinSpec spec) {
  if (isClosed_) return;
  const PinSpec old = spec_;
  const bool wantsWeb = wantsWebView(spec);
  // A sleeping web pin keeps its still until it is shown again.
  const bool staysAsleep =
      wantsWeb && webSleepState_.phase == WebSleepPhase::sleeping && old.content.web() != nullptr;
  const bool replace = !staysAsleep && (content_ ? wantsWeb != (webContent() != nullptr) : wantsWeb);
  const bool justEnabled = !old.display.clickThrough && spec.display.clickThrough;

  if (replace || old.isFrozen() != spec.isFrozen()) {
    cancelPendingZoom();
  } else if (zoomSession_ || zoomCommitWork_.isPending()) {
    const double zoom = zoomSession_ ? zoomSession_->currentZoom() : old.display.zoom();
    spec.display.setZoom(zoom);
    // A pin the deck shows elsewhere keeps the incoming origin: the deck's place is not its home.
    if (!presentedTopLeft_) spec.display.setOrigin(currentTopLeft());
  }

  if (old.isFrozen() && !spec.isFrozen()) {
    frozenImage_ = nullptr;
    setRefreshingFrozen(false);
  }
  if (spec.isFrozen()) resetWebSleep();
  spec_ = std::move(spec);

  if (replace) {
    resetWebSleep();
    installContent(std::nullopt);
  } else if (wantsWeb) {
    if (auto web = webContent()) {
      web->apply(*spec_.content.web(), spec_.display.zoom());
      const auto* oldWeb = old.content.web();
      const bool layoutChanged =
          !oldWeb || oldWeb->useDesktopScaledLayout != spec_.content.web()->useDesktopScaledLayout;
      if (layoutChanged && !web->isExpanded()) contentSize_ = web->preferredContentSize();
    }
  } else if (auto capture = captureContent()) {
    applyCaptureContent(*capture);
  }
  if (spec_.frozen) contentSize_ = spec_.frozen->contentSize;

  toolbar_->setWebInteractive(spec_.content.web() != nullptr);
  toolbar_->setFrozenSnapshot(spec_.frozen);
  toolbar_->setSourceAvailability(operations().bringSourceToFront);

  if (spec_.isFrozen()) {
    showFrozenLook();
  } else {
    showLiveLook();
  }
  if (!pendingClose_) panel_->setAlphaValue(restAlpha());
  panel_->setLevel(spec_.display.keepOnTop ? ui::WindowLevel::floating : ui::WindowLevel::normal);
  if (spec_.display.clickThrough != clickThroughState_.isEnabled) {
    clickThroughState_ = ClickThroughPeekState{.isEnabled = spec_.display.clickThrough, .isTemporarilyInteractive = false};
  }
  syncClickThroughEffect(justEnabled);
  resize();
  placeAccessories();
}

// --- Actions ---

PinOperations PinWindowController::operations() const {
  auto delegate = this->delegate();
  return PinOperations(spec_.content, delegate ? delegate->pinCapabilities() : CapabilityTable());
}

std::shared_ptr<ui::Menu> PinWindowController::makeCardMenu(bool includesClose) {
  std::weak_ptr<PinWindowController> weak = weak_from_this();
  auto delegate = this->delegate();
  const auto deck = delegate ? delegate->deckMenuContext(id_) : std::nullopt;
  const auto web = webContent();
  const PinActionSink perform = [weak](const PinAction& action) {
    if (auto self = weak.lock()) self->handleToolbarAction(action);
  };
  const std::function<void()> openInBrowser = [weak] {
    if (auto self = weak.lock()) self->openWebPinInBrowser();
  };
  return PinMenu(l10n_).card(spec_, operations(), web && web->isExpanded(), includesClose, deck, perform,
                             openInBrowser, times_);
}

void PinWindowController::handleToolbarAction(const PinAction& action) {
  const auto web = webContent();
  switch (action.kind()) {
    case PinAction::Kind::relocate:
      if (web) {
        web->relocate();
      } else {
        send(action);
      }
      return;
    case PinAction::Kind::close:
      beginPendingClose();
      return;
    case PinAction::Kind::toggleExpandWeb:
      if (web) web->setExpanded(!web->isExpanded());
      return;
    case PinAction::Kind::reloadWeb:
      if (web) web->reload();
      return;
    default:
      send(action);
  }
}

void PinWindowController::send(const PinAction& action) {
  auto delegate = this->delegate();
  if (!delegate) return;
  if (action.kind() == PinAction::Kind::bringSourceToFront && !operations().bringSourceToFront.isAllowed()) return;
  delegate->perform(id_, action);
}

// --- Closing ---

void PinWindowController::close() {
  if (isClosed_) return;
  isClosed_ = true;
  dropObservers();
  cancelAutoSleep();
  if (webSleepState_.cover) webSleepState_.cover->removeFromSuperview();
  if (pendingClose_) {
    pendingClose_->toast->floating()->hide(false, HUDFloatingPanel::Pivot::bottom);
    pendingClose_.reset();
  }
  cancelPendingZoom();
  runtime_.clickThroughMonitor().unregister(this);
  if (content_) {
    content_->teardown();
    content_.reset();
  }
  hideToolbarNow();
  detachBadge();
  panel_->orderOut();
  panel_->close();
}

// --- Queries ---

Point PinWindowController::currentTopLeft() const {
  const Rect frame = panel_->frame();
  return Point{frame.minX(), frame.maxY()};
}

Rect PinWindowController::pinnedFrame() const {
  const Size size = panel_->frame().size;
  const Point origin = spec_.display.origin();
  return Rect(Point{origin.x, origin.y - size.height}, size);
}

bool PinWindowController::isShownOnScreen() const { return panel_->isVisible(); }

bool PinWindowController::isInteracting() const {
  if (movedSinceMouseDown_ || toolbar_->isMenuOpen()) return true;
  const auto web = webContent();
  return web && (web->isExpanded() || web->verificationWindowSize().has_value());
}

}  // namespace zelvora
