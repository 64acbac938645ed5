#include "PinUI/PinContentView.hpp"

#include "PinUI/DesignTokens.hpp"
#include "PinUI/PinColors.hpp"
#include "PinUI/PinLayers.hpp"
#include "PinUI/StaleMessage.hpp"
#include "PinUI/ZoomGeometry.hpp"
#include "PinUI/PinZoomInput.hpp"

namespace zelvora {

using namespace ui;

std::shared_ptr<PinContentView> PinContentView::make(UiContext& ui, const L10n& l10n, const Rect& frame) {
  auto view = std::make_shared<PinContentView>(ui, l10n, frame, MadeByMake{});
  // The backing layer and the subviews know their view, and the first refresh asks for layout, only
  // once the view is shared.
  view->attachBackingLayer();
  view->addSubview(view->capsule_);
  view->addSubview(view->zoomHUD_);
  view->refreshState();
  return view;
}

void PinContentView::attachBackingLayer() {
  auto backing = makePinBackingLayer(ui_);
  backing->setFrame(bounds());
  for (const auto& layer : {imageLayer_, std::static_pointer_cast<Layer>(shimmerLayer_), borderLayer_, attentionLayer_}) {
    backing->addSublayer(layer);
  }
  setLayer(std::move(backing));
}

PinContentView::PinContentView(UiContext& ui, const L10n& l10n, const Rect& frame, MadeByMake)
    : PinContentHost(frame), ui_(ui), l10n_(l10n) {
  setFlipped(true);
  const ColorContext colors = ui.colorContext();

  imageLayer_ = Layer::make(ui.compositor());
  imageLayer_->contentsGravity = ContentsGravity::resize;
  imageLayer_->setFrame(bounds());

  shimmerLayer_ = GradientLayer::make(ui.compositor());
  shimmerLayer_->stops = {{Color::clear(), 0}, {PinNSColor::freezeShimmerPeak().resolved(colors), 0.5},
                          {Color::clear(), 1}};
  shimmerLayer_->startPoint = {0, 0.4};
  shimmerLayer_->endPoint = {1, 0.6};
  shimmerLayer_->setHidden(true);

  borderLayer_ = makePinBorderLayer(ui, PinMetrics::hoverBorder, PinNSColor::accent());
  borderLayer_->setHidden(true);
  attentionLayer_ = makePinBorderLayer(ui, PinMetrics::attentionBorder, PinNSColor::stale());
  attentionLayer_->setOpacity(0);

  for (const auto& layer : {imageLayer_, std::static_pointer_cast<Layer>(shimmerLayer_), borderLayer_, attentionLayer_}) {
    layer->setFrame(bounds());
  }

  capsule_ = StatusCapsule::make(ui);
  zoomHUD_ = ZoomHUDView::make(ui);
}

void PinContentView::setState(PinState state) {
  state_ = state;
  refreshState();
}

void PinContentView::setFrozen(bool frozen) {
  if (frozen == isFrozen_) return;
  isFrozen_ = frozen;
  refreshState();
}

void PinContentView::show(const CapturedFrame& frame) {
  currentFrame_ = frame;
  Transaction swap(ui_.compositor());
  swap.setDisableActions(true);
  imageLayer_->surface = frame.contents.pixelSurface();
  layoutImageLayer();
  swap.commit();
}

void PinContentView::layoutImageLayer() {
  const Rect viewBounds = bounds();
  if (currentFrame_ && currentFrame_->crop.width() > 0 && currentFrame_->crop.height() > 0) {
    const ImageLayoutKey key{viewBounds, currentFrame_->crop, currentFrame_->pixelSize};
    if (lastImageLayoutKey_ == key) return;
    lastImageLayoutKey_ = key;
    // The crop fills the bounds, each axis scaled on its own; the rest of the picture lies outside
    // and the masking backing layer cuts it off. Crops count from the top left, as this flipped
    // view does.
    const double sx = viewBounds.width() / key.crop.width();
    const double sy = viewBounds.height() / key.crop.height();
    imageLayer_->setFrame({-sx * key.crop.minX(), -sy * key.crop.minY(), key.pixelSize.width * sx,
                           key.pixelSize.height * sy});
    return;
  }
  lastImageLayoutKey_.reset();
  if (!(imageLayer_->model().frame() == viewBounds)) imageLayer_->setFrame(viewBounds);
}

void PinContentView::layout() {
  Transaction relayout(ui_.compositor());
  relayout.setDisableActions(true);
  layer()->setFrame(bounds());
  layoutImageLayer();
  shimmerLayer_->setFrame(bounds());
  borderLayer_->setFrame(bounds());
  attentionLayer_->setFrame(bounds());
  relayout.commit();
  capsule_->layoutIn(bounds());
  zoomHUD_->layoutIn(bounds());
}

void PinContentView::refreshState() {
  if (notice_) {
    capsule_->update(notice_->text, notice_->indicator);
  } else if (isFrozen_) {
    // The toolbar shows the frozen state instead.
    capsule_->update(std::nullopt, std::nullopt);
  } else {
    const auto message = staleMessage(state_, l10n_);
    capsule_->update(message, message ? std::optional(indicator(state_)) : std::nullopt);
  }
  setNeedsLayout();
}

void PinContentView::show(const std::string& notice, std::optional<StatusIndicator> indicator) {
  noticeWork_.cancel();
  notice_ = Notice{notice, indicator};
  refreshState();
  std::weak_ptr<View> weak = weak_from_this();
  noticeWork_ = ui_.queue().after(noticeDuration, [weak] {
    auto self = std::static_pointer_cast<PinContentView>(weak.lock());
    if (!self) return;
    self->notice_.reset();
    self->refreshState();
  });
}

void PinContentView::flashAttention(const std::string& message) {
  // The layer's own opacity stays 0, so the border goes when the flash ends.
  attentionLayer_->add(Animation::keyframes(KeyPath::opacity, {0.0, 1.0, 0.2, 1.0, 0.2, 1.0, 0.0}, attentionDuration),
                       attentionKey);
  show(message, std::nullopt);
}

void PinContentView::setShimmering(bool on) {
  if (on == isShimmering_) return;
  isShimmering_ = on;
  shimmerLayer_->removeAnimation(shimmerKey);
  shimmerLayer_->setHidden(!on);
  if (!on) return;
  shimmerLayer_->setFrame(bounds());
  // Under Reduce Motion the gradient stays, still.
  if (ui_.prefersReducedMotion()) return;
  const double width = bounds().width();
  auto sweep = Animation::basic(KeyPath::transformTranslationX, -width, width, shimmerDuration);
  sweep.timing.curve = CubicBezier::easeInEaseOut();
  sweep.timing.repeatCount = AnimationTiming::forever;
  shimmerLayer_->add(std::move(sweep), shimmerKey);
}

void PinContentView::setHovered(bool hovered) {
  isHovered_ = hovered;
  borderLayer_->setHidden(!hovered);
}

void PinContentView::showZoomHUD(double zoom) {
  zoomHUD_->show(zoom);
  zoomHUD_->layoutIn(bounds());
}

void PinContentView::teardown() {
  noticeWork_.cancel();
  if (isShimmering_) {
    isShimmering_ = false;
    shimmerLayer_->removeAnimation(shimmerKey);
    shimmerLayer_->setHidden(true);
  }
  zoomHUD_->hideImmediately();
  imageLayer_->surface = nullptr;
  imageLayer_->contents = nullptr;
  currentFrame_.reset();
  lastImageLayoutKey_.reset();
}

void PinContentView::updateTrackingAreas() {
  for (const auto& area : std::vector<TrackingArea>(trackingAreas())) removeTrackingArea(area.identifier);
  addTrackingArea({bounds(), TrackingOption::mouseEnteredAndExited | TrackingOption::activeAlways |
                                 TrackingOption::inVisibleRect});
}

void PinContentView::mouseEntered(const Event&) {
  if (onHoverChange()) onHoverChange()(true);
}

void PinContentView::mouseExited(const Event&) {
  if (onHoverChange()) onHoverChange()(false);
}

std::shared_ptr<Menu> PinContentView::menuForEvent(const Event&) {
  return contextMenuProvider() ? contextMenuProvider()() : nullptr;
}

bool PinContentView::mouseDown(const Event& event) {
  if (event.modifierFlags & ModifierFlag::control) {
    if (auto menu = menuForEvent(event)) ui_.menus().popUpContextMenu(menu, event);
    return true;
  }
  if (event.clickCount == 2) {
    if (onDoubleClick) onDoubleClick();
    return true;
  }
  if (onPress) onPress();
  // The window never moves by itself: the drag below moves it.
  if (auto pinWindow = window()) {
    const Point origin = pinWindow->frame().origin;
    dragOffset_ = Point{event.locationInScreen.x - origin.x, event.locationInScreen.y - origin.y};
    setWasSnapped(false);
  }
  return true;
}

bool PinContentView::mouseDragged(const Event& event) {
  if (!dragOffset_) return true;
  Point origin{event.locationInScreen.x - dragOffset_->x, event.locationInScreen.y - dragOffset_->y};
  if (onDrag()) origin = onDrag()(origin, (event.modifierFlags & ModifierFlag::shift) == 0);
  if (auto pinWindow = window()) pinWindow->setFrameOrigin(origin);
  return true;
}

bool PinContentView::mouseUp(const Event&) {
  if (!dragOffset_) return true;
  dragOffset_.reset();
  if (onDragEnd()) onDragEnd()();
  return true;
}

bool PinContentView::scrollWheel(const Event& event) {
  // Momentum after the fingers lift never zooms.
  if (event.momentumPhase != EventPhase::none) return true;
  sendZoom(ZoomGeometry::scrollLogScaleDelta(event.scrollingDeltaY, event.hasPreciseScrollingDeltas,
                                             event.isDirectionInvertedFromDevice),
           event);
  return true;
}

bool PinContentView::magnify(const Event& event) {
  sendZoom(ZoomGeometry::magnifyLogScaleDelta(event.magnification), event);
  return true;
}

void PinContentView::sendZoom(double logScaleDelta, const Event& event) {
  const PinZoomPhase phase = pinZoomPhase(event);
  if (logScaleDelta == 0 && phase != PinZoomPhase::ended) return;
  if (onZoom()) onZoom()(PinZoomInput{logScaleDelta, event.locationInScreen, phase});
}

}  // namespace zelvora
