#include "PinUI/SnapGuideOverlay.hpp"

#include <cmath>

#include "PinUI/PinColors.hpp"

namespace zelvora {

using namespace ui;

namespace {

constexpr double kGuideLineWidth = 1.0;
constexpr double kHalfPixel = 0.5;

}  // namespace

void SnapGuideView::draw(Canvas& canvas) {
  if (guides.empty()) return;
  Path path;
  for (const auto& guide : guides) {
    // A 1-pt line on a whole coordinate would straddle two rows of pixels at half strength on a
    // screen of one pixel a point: it runs through the middle of the pixel whose corner the guide
    // names instead (the column to the right of a vertical guide, the row below a horizontal one).
    if (guide.axis == Snapping::Guide::Axis::horizontal) {
      const double y = std::ceil(guide.position - origin.y) - kHalfPixel;
      path.move({guide.range.lower - origin.x, y});
      path.line({guide.range.upper - origin.x, y});
    } else {
      const double x = std::floor(guide.position - origin.x) + kHalfPixel;
      path.move({x, guide.range.lower - origin.y});
      path.line({x, guide.range.upper - origin.y});
    }
  }
  canvas.stroke(std::move(path), PinNSColor::accent().resolved(ui_.colorContext()), kGuideLineWidth);
}

SnapGuideOverlay::SnapGuideOverlay(UiContext& ui) : ui_(ui), view_(std::make_shared<SnapGuideView>(ui)) {}

Window& SnapGuideOverlay::ensurePanel() {
  if (panel_) return *panel_;
  WindowStyle style;
  style.nonActivating = true;
  style.keyPolicy = KeyPolicy::never;  // a borderless panel never becomes key
  panel_ = ui_.windows().makeWindow({}, style);
  panel_->setLevel(WindowLevel::aboveFloating);
  panel_->setReleasedWhenClosed(false);
  panel_->setOpaque(false);
  panel_->setBackgroundColor(Color::clear());
  panel_->setHasShadow(false);
  panel_->setIgnoresMouseEvents(true);
  panel_->setSharingType(SharingType::none);
  panel_->setCollectionBehavior(CollectionBehavior::overlay);
  panel_->setContentView(view_);
  return *panel_;
}

void SnapGuideOverlay::show(const std::vector<Snapping::Guide>& guides, const Rect& screenFrame) {
  if (guides.empty()) {
    if (view_->guides.empty()) return;
    view_->guides.clear();
    view_->setNeedsDisplay();
    if (panel_) panel_->orderOut();
    return;
  }
  Window& panel = ensurePanel();
  if (panel.frame() != screenFrame) panel.setFrame(screenFrame);
  view_->origin = screenFrame.origin;
  if (view_->guides != guides) {
    view_->guides = guides;
    view_->setNeedsDisplay();
  }
  if (!panel.isVisible()) panel.orderFrontRegardless();
}

}  // namespace zelvora
