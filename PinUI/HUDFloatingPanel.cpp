#include "PinUI/HUDFloatingPanel.hpp"

#include "PinUI/DesignTokens.hpp"
#include "PinUI/PinColors.hpp"

namespace zelvora {

using namespace ui;

// --- HoverTrackingView ---

void HoverTrackingView::updateTrackingAreas() {
  for (const auto& area : std::vector<TrackingArea>(trackingAreas())) removeTrackingArea(area.identifier);
  addTrackingArea({trackingRect.value_or(bounds()), TrackingOption::mouseEnteredAndExited | TrackingOption::activeAlways});
}

void HoverTrackingView::mouseEntered(const Event&) {
  if (onHoverChange) onHoverChange(true);
}

void HoverTrackingView::mouseExited(const Event&) {
  if (onHoverChange) onHoverChange(false);
}

std::shared_ptr<View> HoverTrackingView::hitTest(Point pointInSuperview) {
  // Clicks into the transparent shadow margin reach no view.
  if (trackingRect && !trackingRect->contains(convert(pointInSuperview, superview().get()))) return nullptr;
  return View::hitTest(pointInSuperview);
}

// --- HUDFloatingPanel ---

std::shared_ptr<HUDFloatingPanel> HUDFloatingPanel::make(UiContext& ui, std::optional<int> level) {
  std::shared_ptr<HUDFloatingPanel> hud(new HUDFloatingPanel(ui));
  hud->root_ = std::make_shared<HoverTrackingView>();
  hud->motionView_ = std::make_shared<View>();

  WindowStyle style;
  style.nonActivating = true;
  style.keyPolicy = KeyPolicy::never;  // a borderless panel never becomes key
  hud->panel_ = ui.windows().makeWindow({}, style);
  auto& panel = *hud->panel_;
  panel.setLevel(level.value_or(WindowLevel::floating));
  panel.setOpaque(false);
  panel.setBackgroundColor(Color::clear());
  panel.setHasShadow(false);  // the motion layer carries the shadow
  panel.setSharingType(SharingType::none);
  panel.setCollectionBehavior(CollectionBehavior::canJoinAllSpaces | CollectionBehavior::fullScreenAuxiliary);

  auto layer = Layer::make(ui.compositor());
  layer->update([](LayerState& state) {
    state.shadowColor = Color::black();
    state.shadowOpacity = PinOpacity::hudShadow;
    state.shadowRadius = PinMetrics::hudShadowRadius;
    state.shadowOffset = {0, -PinMetrics::hudShadowOffsetY};
    state.opacity = 0;  // nothing shows before the first show
  });
  hud->motionView_->setLayer(layer);
  hud->root_->addSubview(hud->motionView_);
  panel.setContentView(hud->root_);
  return hud;
}

void HUDFloatingPanel::setContent(const std::shared_ptr<View>& content) {
  for (const auto& subview : std::vector<std::shared_ptr<View>>(motionView_->subviews())) subview->removeFromSuperview();
  motionView_->addSubview(content);
}

void HUDFloatingPanel::setContentFrame(const Rect& contentFrame) {
  const double m = PinMetrics::hudPanelMargin;
  panel_->setFrame({contentFrame.minX() - m, contentFrame.minY() - m, contentFrame.width() + 2 * m,
                    contentFrame.height() + 2 * m});
  const Rect motionFrame{m, m, contentFrame.width(), contentFrame.height()};
  motionView_->setFrame(motionFrame);
  if (!motionView_->subviews().empty()) motionView_->subviews().front()->setFrame(motionView_->bounds());
  if (const auto& layer = motionView_->layer()) {
    layer->setFrame(motionView_->bounds());
    // The shadow is always a capsule of the content's height.
    layer->shadowPath = Path::roundedRect(motionView_->bounds(), contentFrame.height() / 2);
  }
  root_->trackingRect = motionFrame;
  root_->updateTrackingAreas();
}

Transform3D HUDFloatingPanel::collapsedTransform(Pivot pivot, double scale, double travel) const {
  const auto& layer = motionView_->layer();
  if (!layer) return Transform3D::identity();
  const auto& state = layer->model();
  const double w = state.bounds.width();
  const double h = state.bounds.height();
  // The fixed point of the scaling: the right edge, at the top or the bottom, from the anchor.
  const double dx = w - w * state.anchorPoint.x;
  const double dy = (pivot == Pivot::top ? h : 0) - h * state.anchorPoint.y;
  const double lift = pivot == Pivot::top ? travel : -travel;
  return Transform3D::translation(0, lift).translated(dx, dy).scaled(scale, scale, 1).translated(-dx, -dy);
}

void HUDFloatingPanel::show(const std::shared_ptr<Window>& parent, Pivot pivot) {
  ++generation_;
  const bool wasShown = isShown_;
  isShown_ = true;
  if (parent && !panel_->parent()) parent->addChildWindow(panel_);
  panel_->orderFront();
  if (wasShown) return;
  const auto& layer = motionView_->layer();
  if (!layer) return;
  const auto presented = layer->presentation();
  const double visibleOpacity = presented ? presented->opacity : 0;
  layer->removeAllAnimations();
  {
    Transaction still(ui_.compositor());
    still.setDisableActions(true);
    layer->update([](LayerState& state) {
      state.opacity = 1;
      state.transform = Transform3D::identity();
    });
  }
  auto fadeIn = Animation::basic(KeyPath::opacity, visibleOpacity, 1.0, PinMotion::popInFadeDuration);
  fadeIn.timing.curve = CubicBezier::easeOut();
  layer->add(fadeIn, "fadeIn");
  if (ui_.prefersReducedMotion()) return;
  const Spring spring{1, PinMotion::popSpringStiffness, PinMotion::popSpringDamping, 0};
  layer->add(Animation::spring(KeyPath::transform, collapsedTransform(pivot, PinMotion::popStartScale, PinMotion::popTravel),
                               Transform3D::identity(), spring),
             "popIn");
}

void HUDFloatingPanel::detachAndOrderOut() {
  if (const auto& layer = motionView_->layer()) layer->removeAllAnimations();
  if (auto parent = panel_->parent()) parent->removeChildWindow(panel_);
  panel_->orderOut();
}

void HUDFloatingPanel::hide(bool animated, Pivot pivot, std::function<void()> completion) {
  if (!isShown_) {
    if (completion) completion();
    return;
  }
  isShown_ = false;
  const int token = ++generation_;
  const auto& layer = motionView_->layer();
  if (!animated || !layer) {
    detachAndOrderOut();
    if (completion) completion();
    return;
  }
  const auto presented = layer->presentation();
  layer->removeAllAnimations();
  {
    Transaction still(ui_.compositor());
    still.setDisableActions(true);
    layer->setOpacity(0);
  }
  Transaction fadeOut(ui_.compositor());
  std::weak_ptr<HUDFloatingPanel> weak = weak_from_this();
  fadeOut.setCompletion([weak, token, completion = std::move(completion)] {
    auto self = weak.lock();
    // A later show or hide owns the panel now: neither the order-out nor the completion happens.
    if (!self || self->generation_ != token) return;
    self->detachAndOrderOut();
    if (completion) completion();
  });
  auto fade = Animation::basic(KeyPath::opacity, presented ? presented->opacity : 1.0, 0.0, PinMotion::popOutDuration);
  fade.timing.curve = CubicBezier::easeIn();
  layer->add(fade, "fadeOut");
  if (!ui_.prefersReducedMotion()) {
    auto shrink = Animation::basic(KeyPath::transform, presented ? presented->transform : Transform3D::identity(),
                                   collapsedTransform(pivot, PinMotion::popEndScale, 0), PinMotion::popOutDuration);
    shrink.timing.curve = CubicBezier::easeIn();
    shrink.timing.fillMode = FillMode::forwards;
    shrink.timing.isRemovedOnCompletion = false;
    layer->add(shrink, "shrink");
  }
  fadeOut.commit();
}

// --- HUDSurface ---

std::shared_ptr<VisualEffectView> HUDSurface::makeBackground(UiContext& ui, double cornerRadius) {
  auto view = std::make_shared<VisualEffectView>();
  view->material = Material::hudWindow;
  view->blendingMode = BlendingMode::behindWindow;
  view->state = EffectState::active;
  view->appearance = AppearanceName::vibrantDark;
  auto layer = Layer::make(ui.compositor());
  const auto border = PinNSColor::hudBorder().resolved(ui.colorContext());
  layer->update([&](LayerState& state) {
    state.cornerRadius = cornerRadius;
    state.cornerCurve = CornerCurve::continuous;
    state.masksToBounds = true;
    state.borderWidth = PinMetrics::hairline;
    state.borderColor = border;
  });
  view->setLayer(layer);
  return view;
}

ViewNode HUDSurfaceView(double cornerRadius, ViewNode content) {
  ViewNode backdrop;
  backdrop.kind = NodeKind::custom;
  backdrop.title = "HUDSurface";
  backdrop.cornerRadius = cornerRadius;
  content.foreground = PinColor::hudForeground();
  return ZStack({std::move(backdrop), std::move(content)})
      .withClip(cornerRadius)
      .withShadow(PinColor::shadowIcon(), 9, {0, -4});
}

}  // namespace zelvora
