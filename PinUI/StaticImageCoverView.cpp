#include "PinUI/StaticImageCoverView.hpp"

#include "PinUI/DesignTokens.hpp"
#include "PinUI/PinColors.hpp"

namespace zelvora {

using namespace ui;

StaticImageCoverView::StaticImageCoverView(UiContext& ui, const Rect& frame, zelvora::ImageRef image)
    : View(frame), ui_(ui), imageLayer_(Layer::make(ui.compositor())) {
  const Color background = PinNSColor::bgWindow().resolved(ui.colorContext());
  auto backing = Layer::make(ui.compositor());
  backing->update([&](LayerState& state) {
    state.cornerRadius = PinMetrics::pinCornerRadius;
    state.cornerCurve = CornerCurve::continuous;
    state.masksToBounds = true;
    state.backgroundColor = background;
  });
  setLayer(backing);
  imageLayer_->name = "sleepImage";
  imageLayer_->contentsGravity = ContentsGravity::resize;
  imageLayer_->surface = std::move(image);
  backing->addSublayer(imageLayer_);
  layout();
}

void StaticImageCoverView::layout() {
  const Rect box = bounds();
  Transaction still(ui_.compositor());
  still.setDisableActions(true);
  layer()->setFrame(box);
  imageLayer_->setFrame(box);
}

}  // namespace zelvora
