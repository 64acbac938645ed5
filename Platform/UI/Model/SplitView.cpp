#include "Platform/UI/Model/SplitView.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "Platform/UI/Model/Canvas.hpp"

namespace zelvora::ui {

namespace {
constexpr Color kDividerColor{0, 0, 0, 0.1};
}

SplitView::SplitView(Rect frame, double minimumSidebarWidth, double maximumSidebarWidth)
    : View(frame),
      minimumSidebarWidth_(minimumSidebarWidth),
      maximumSidebarWidth_(std::max(minimumSidebarWidth, maximumSidebarWidth)),
      sidebarWidth_(minimumSidebarWidth),
      sidebar_(std::make_shared<View>()),
      detail_(std::make_shared<View>()) {
  setFlipped(true);
  sidebar_->setFlipped(true);
  detail_->setFlipped(true);
  // Both panes follow the split's height; the detail takes what the width gains or loses.
  sidebar_->setAutoresizingMask(AutoresizingMask::height);
  detail_->setAutoresizingMask(AutoresizingMask::width | AutoresizingMask::height);
}

std::shared_ptr<SplitView> SplitView::make(Rect frame, double minimumSidebarWidth, double maximumSidebarWidth) {
  auto split = std::make_shared<SplitView>(frame, minimumSidebarWidth, maximumSidebarWidth);
  split->addSubview(split->sidebar_);
  split->addSubview(split->detail_);
  split->placePanes();
  return split;
}

void SplitView::setDividerPosition(double width) {
  if (!std::isfinite(width)) return;
  sidebarWidth_ = std::clamp(width, minimumSidebarWidth_, maximumSidebarWidth_);
  placePanes();
}

void SplitView::setSidebarCollapsed(bool collapsed) {
  if (collapsed_ == collapsed) return;
  collapsed_ = collapsed;
  dragging_ = false;
  placePanes();
}

void SplitView::layout() { placePanes(); }

void SplitView::placePanes() {
  const double height = bounds().height();
  const double width = bounds().width();
  sidebar_->setHidden(collapsed_);
  if (collapsed_) {
    detail_->setFrame({0, 0, width, height});
  } else {
    const double side = std::min(sidebarWidth_, width);
    sidebar_->setFrame({0, 0, side, height});
    const double detailX = side + dividerThickness;
    detail_->setFrame({detailX, 0, std::max(0.0, width - detailX), height});
  }
  setNeedsDisplay();
}

void SplitView::draw(Canvas& canvas) {
  if (collapsed_) return;
  canvas.fill(Path::roundedRect({sidebarWidth_, 0, dividerThickness, bounds().height()}, 0), kDividerColor);
}

bool SplitView::isOnDivider(Point pointInSelf) const {
  if (collapsed_) return false;
  const double divider = sidebarWidth_ + dividerThickness / 2;
  return std::abs(pointInSelf.x - divider) <= dividerGrip && pointInSelf.y >= 0 && pointInSelf.y <= bounds().height();
}

std::shared_ptr<View> SplitView::hitTest(Point pointInSuperview) {
  if (isHidden()) return nullptr;
  const Point local = convert(pointInSuperview, superview().get());
  if (frame().contains(pointInSuperview) && isOnDivider(local)) return shared_from_this();
  return View::hitTest(pointInSuperview);
}

bool SplitView::mouseDown(const Event& event) {
  dragging_ = isOnDivider(convert(event.locationInWindow, nullptr));
  return dragging_;
}

bool SplitView::mouseDragged(const Event& event) {
  if (!dragging_) return false;
  setDividerPosition(convert(event.locationInWindow, nullptr).x);
  return true;
}

bool SplitView::mouseUp(const Event&) {
  const bool was = std::exchange(dragging_, false);
  return was;
}

}  // namespace zelvora::ui
