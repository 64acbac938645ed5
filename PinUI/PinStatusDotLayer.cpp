#include "PinUI/PinStatusDotLayer.hpp"

#include "PinUI/DesignTokens.hpp"
#include "PinUI/PinColors.hpp"
#include "PinUI/PinStatusDotImage.hpp"

namespace zelvora {

using namespace ui;

namespace {

// One beat of the halo: it grows from the dot's size and fades out, easing out, over and over.
constexpr double kPulseEndScale = 1.85;
constexpr double kPulseStartOpacity = 0.85;

Animation livePulse() {
  auto grow = Animation::basic(KeyPath::transformScale, 1.0, kPulseEndScale, PinMotion::pulseDuration);
  auto fade = Animation::basic(KeyPath::opacity, kPulseStartOpacity, 0.0, PinMotion::pulseDuration);
  // The children carry the curve: a group hands its own time to them as it stands.
  grow.timing.curve = CubicBezier::easeOut();
  fade.timing.curve = CubicBezier::easeOut();
  auto pulse = Animation::group({std::move(grow), std::move(fade)}, PinMotion::pulseDuration);
  pulse.timing.repeatCount = AnimationTiming::forever;
  return pulse;
}

}  // namespace

std::shared_ptr<PinStatusDotLayer> PinStatusDotLayer::make(UiContext& ui, double size, bool showsRing) {
  auto dot = std::make_shared<PinStatusDotLayer>(ui, size, showsRing, MadeByMake{});
  dot->addSublayer(dot->halo_);
  dot->addSublayer(dot->core_);
  dot->layoutSublayers();
  return dot;
}

PinStatusDotLayer::PinStatusDotLayer(UiContext& ui, double size, bool showsRing, MadeByMake)
    : Layer(ui.compositor()),
      ui_(ui),
      halo_(Layer::make(ui.compositor())),
      core_(Layer::make(ui.compositor())),
      showsRing_(showsRing),
      dotSize_(size) {
  halo_->name = "halo";
  core_->name = "core";
  if (showsRing) {
    const auto ring = PinNSColor::pinDotRing().resolved(ui.colorContext());
    core_->update([&](LayerState& state) {
      state.borderWidth = PinMetrics::statusDotRingWidth;
      state.borderColor = ring;
    });
  }
  halo_->setOpacity(0);
}

void PinStatusDotLayer::layoutSublayers() {
  Transaction still(ui_.compositor());
  still.setDisableActions(true);
  for (const auto& layer : {halo_, core_}) {
    layer->setFrame({0, 0, dotSize_, dotSize_});
    layer->update([&](LayerState& state) { state.cornerRadius = dotSize_ / 2; });
  }
}

void PinStatusDotLayer::update(StatusIndicator indicator, bool pulsing) {
  const auto colors = ui_.colorContext();
  {
    Transaction still(ui_.compositor());
    still.setDisableActions(true);
    const auto dot = statusDotColor(indicator).resolved(colors);
    const auto soft = PinNSColor::liveSoft().resolved(colors);
    core_->update([&](LayerState& state) { state.backgroundColor = dot; });
    halo_->update([&](LayerState& state) { state.backgroundColor = soft; });
  }
  if (pulsing && indicator == StatusIndicator::live && !ui_.prefersReducedMotion()) {
    if (!halo_->animation(livePulseKey)) halo_->add(livePulse(), livePulseKey);
    return;
  }
  halo_->removeAnimation(livePulseKey);
  halo_->setOpacity(0);
}

}  // namespace zelvora
