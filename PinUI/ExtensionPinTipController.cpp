#include "PinUI/ExtensionPinTipController.hpp"

#include <vector>

#include "PinUI/DesignTokens.hpp"
#include "PinUI/ExtensionPinTipCardView.hpp"
#include "PinUI/ExtensionPinTipPlacement.hpp"
#include "PinUI/FloatingCards.hpp"
#include "PinUI/PinColors.hpp"

namespace zelvora {

using namespace ui;

namespace {

constexpr double kStrokeWidth = 0.5;

// The card's outline with its arrow, filled and stroked behind the declarative body.
class TipCardBackdrop final : public View {
 public:
  TipCardBackdrop(UiContext& ui, const ExtensionPinTipModel& model) : ui_(ui), model_(model) {}

  bool isFlipped() const override { return true; }

  void draw(Canvas& canvas) override {
    const PinPopoverCardShape shape{PinMetrics::floatingPanelRadius, model_.arrowLeading.get(),
                                    PinMetrics::extensionTipArrowWidth, PinMetrics::extensionTipArrowHeight};
    const auto colors = ui_.colorContext();
    // Inset by half the stroke, so that the outline is drawn whole inside the panel.
    const double inset = kStrokeWidth / 2;
    const Rect box = bounds();
    const Path outline = shape.path(Rect(box.minX() + inset, box.minY() + inset, box.width() - kStrokeWidth,
                                         box.height() - kStrokeWidth));
    canvas.fill(outline, PinColor::floatingCardBackground().resolved(colors));
    canvas.stroke(outline, PinColor::floatingCardStroke().resolved(colors), kStrokeWidth);
  }

 private:
  UiContext& ui_;
  const ExtensionPinTipModel& model_;
};

}  // namespace

ExtensionPinTipModel::ExtensionPinTipModel(ObservationCenter& observation)
    : arrowLeading(observation, PinMetrics::extensionTipArrowLeading) {}

std::shared_ptr<ExtensionPinTipController> ExtensionPinTipController::make(UiContext& ui, const L10n& l10n) {
  return std::make_shared<ExtensionPinTipController>(ui, l10n);
}

ExtensionPinTipController::ExtensionPinTipController(UiContext& ui, const L10n& l10n)
    : ui_(ui), l10n_(l10n), model_(ui.observation()) {}

ExtensionPinTipController::~ExtensionPinTipController() { stopFollowing(); }

const std::shared_ptr<Window>& ExtensionPinTipController::panel() {
  if (panel_) return panel_;
  panel_ = PinFloatingPanel::make(ui_);
  std::weak_ptr<ExtensionPinTipController> weak = weak_from_this();
  const L10n* l10n = &l10n_;
  ExtensionPinTipModel* model = &model_;
  host_ = ui_.makeDeclarativeHost(
      [weak, l10n, model](const DeclarativeEnvironment& environment) {
        (void)model->arrowLeading.get();  // the card is drawn anew when its arrow moves
        const ExtensionPinTipCardView card{
            [weak] {
              auto self = weak.lock();
              if (!self) return;
              self->dismiss();
              if (self->onInstall) self->onInstall();
            },
            [weak] {
              auto self = weak.lock();
              if (!self) return;
              self->dismiss();
              if (self->onDismissForever) self->onDismissForever();
            },
            [weak] {
              if (auto self = weak.lock()) self->dismiss();
            },
            [weak](bool hovering) {
              if (auto self = weak.lock()) self->hoverChanged(hovering);
            }};
        return card.body(environment, *l10n);
      },
      PinMetrics::extensionTipWidth);
  // The body is shown in a view over the backdrop: a view that shows a body draws nothing itself.
  content_ = std::make_shared<TipCardBackdrop>(ui_, model_);
  auto body = std::make_shared<View>(content_->bounds());
  body->setAutoresizingMask(AutoresizingMask::width | AutoresizingMask::height);
  content_->addSubview(body);
  panel_->setContentView(content_);
  ui_.backend().showDeclarativeBody(*panel_, body, *host_);
  return panel_;
}

void ExtensionPinTipController::show(PinFrameProvider pinFrameProvider) {
  dismiss();
  const auto pinFrame = pinFrameProvider ? pinFrameProvider() : std::nullopt;
  if (!pinFrame) return;
  pinFrameProvider_ = std::move(pinFrameProvider);
  isHovered_ = false;
  isFadingOut_ = false;
  ++session_;
  const auto& shown = panel();
  shown->setAlphaValue(1);
  layout(*pinFrame);
  shown->orderFrontRegardless();
  std::weak_ptr<ExtensionPinTipController> weak = weak_from_this();
  followTimer_ = ui_.scheduleTimer(
      {.interval = followInterval, .tolerance = {}, .repeats = true, .mode = RunLoopMode::common}, [weak](UiTimer&) {
        if (auto self = weak.lock()) self->follow();
      });
  scheduleAutoFade();
}

void ExtensionPinTipController::follow() {
  const auto pinFrame = pinFrameProvider_ ? pinFrameProvider_() : std::nullopt;
  if (!pinFrame) {
    dismiss();  // the pin is gone
    return;
  }
  layout(*pinFrame);
}

void ExtensionPinTipController::layout(const Rect& pinFrame) {
  if (!content_) return;
  host_->renderIfNeeded();
  const Size size = host_->fittingSize();
  std::vector<Rect> visibleFrames;
  for (const auto& screen : ui_.screens().screens()) visibleFrames.push_back(screen.visibleFrame);
  const auto placement = ExtensionPinTipPlacement::compute(size, pinFrame, visibleFrames);
  // Written only on a change, so that a pin at rest costs no redraw.
  if (placement.arrowLeading != model_.arrowLeading.get()) {
    model_.arrowLeading.set(placement.arrowLeading);
    content_->setNeedsDisplay();
  }
  if (panel_->frame() != placement.frame) panel_->setFrame(placement.frame);
  host_->setSize(size);
}

void ExtensionPinTipController::scheduleAutoFade() {
  autoFadeWork_.cancel();
  const std::uint64_t session = session_;
  std::weak_ptr<ExtensionPinTipController> weak = weak_from_this();
  autoFadeWork_ = ui_.queue().after(autoFadeDelay, [weak, session] {
    auto self = weak.lock();
    if (self && self->session_ == session && !self->isHovered_ && self->isVisible()) self->beginFadeOut(session);
  });
}

void ExtensionPinTipController::hoverChanged(bool hovering) {
  isHovered_ = hovering;
  if (!hovering) {
    scheduleAutoFade();  // a full 10 seconds again
    return;
  }
  autoFadeWork_.cancel();
  if (isFadingOut_) {
    isFadingOut_ = false;
    if (panel_) panel_->setAlphaValue(1);  // replaces the running fade
  }
}

void ExtensionPinTipController::beginFadeOut(std::uint64_t session) {
  if (ui_.prefersReducedMotion()) {
    dismiss();
    return;
  }
  isFadingOut_ = true;
  std::weak_ptr<ExtensionPinTipController> weak = weak_from_this();
  panel_->animateAlpha(0, fadeDuration, CubicBezier::easeInEaseOut(), [weak, session] {
    auto self = weak.lock();
    if (self && self->session_ == session && self->isFadingOut_ && !self->isHovered_) self->dismiss();
  });
}

void ExtensionPinTipController::stopFollowing() {
  if (followTimer_) followTimer_->invalidate();
  followTimer_.reset();
}

void ExtensionPinTipController::dismiss() {
  ++session_;
  autoFadeWork_.cancel();
  stopFollowing();
  pinFrameProvider_ = nullptr;
  isHovered_ = false;
  isFadingOut_ = false;
  if (!panel_) return;
  if (panel_->isVisible()) panel_->orderOut();
  panel_->setAlphaValue(1);
}

}  // namespace zelvora
