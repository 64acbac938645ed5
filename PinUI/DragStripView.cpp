#include "PinUI/DragStripView.hpp"

#include <algorithm>
#include <cmath>

#include "PinUI/DesignTokens.hpp"
#include "PinUI/PinColors.hpp"

namespace zelvora {

std::shared_ptr<DragStripView> DragStripView::make(ui::UiContext& ui) {
  auto view = std::make_shared<DragStripView>(ui, MadeByMake{});
  // The backing layer knows its view only once the view is shared.
  auto backing = ui::Layer::make(ui.compositor());
  backing->addSublayer(view->pillLayer_);
  view->setLayer(std::move(backing));
  return view;
}

DragStripView::DragStripView(ui::UiContext& ui, MadeByMake) : ui_(ui) {
  setFlipped(true);
  pillLayer_ = ui::Layer::make(ui.compositor());
  const ui::Color pill = PinNSColor::dragStripPill().resolved(ui.colorContext());
  pillLayer_->update([&](ui::LayerState& state) {
    state.backgroundColor = pill;
    state.cornerRadius = PinMetrics::dragStripPillRadius;
    state.isHidden = true;
  });
}

void DragStripView::layout() {
  const Rect area = bounds();
  const double width = std::min(std::max(area.width() - 16, 20.0), 48.0);
  const double height = PinMetrics::dragStripPillHeight;
  ui::Transaction relayout(ui_.compositor());
  relayout.setDisableActions(true);
  layer()->setFrame(area);
  pillLayer_->setFrame({std::round((area.width() - width) * 0.5), std::round((area.height() - height) * 0.5), width, height});
  relayout.commit();
  discardCursorRects();
  addCursorRect(area, ui::CursorKind::openHand);
}

std::shared_ptr<ui::Menu> DragStripView::menuForEvent(const ui::Event&) {
  return contextMenuProvider ? contextMenuProvider() : nullptr;
}

}  // namespace zelvora
