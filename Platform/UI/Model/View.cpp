#include "Platform/UI/Model/View.hpp"

#include <algorithm>

#include "Platform/UI/Model/Layer.hpp"
#include "Platform/UI/Model/Window.hpp"
#include "Platform/UI/Model/WindowServer.hpp"

namespace zelvora::ui {

namespace {

// Shares `delta` out among the flexible parts of one axis (equal shares), returning the new
// origin and length of the view along it.
std::pair<double, double> resizeAxis(double origin, double length, double delta, bool flexibleMin, bool flexibleLength,
                                     bool flexibleMax) {
  const int parts = int(flexibleMin) + int(flexibleLength) + int(flexibleMax);
  if (parts == 0) return {origin, length};
  const double share = delta / parts;
  if (flexibleMin) origin += share;
  if (flexibleLength) length = std::max(0.0, length + share);
  return {origin, length};
}

}  // namespace

View::View(Rect frame) : frame_(frame), bounds_{0, 0, frame.width(), frame.height()} {}

void View::setFrame(const Rect& frame) {
  const auto oldSize = frame_.size;
  frame_ = frame;
  bounds_.size = {frame.width(), frame.height()};
  if (oldSize != frame.size) {
    const double dx = frame.size.width - oldSize.width;
    const double dy = frame.size.height - oldSize.height;
    for (const auto& subview : subviews_) {
      const auto mask = subview->autoresizingMask_;
      if (mask == AutoresizingMask::none) continue;
      auto sub = subview->frame_;
      const auto [x, width] = resizeAxis(sub.origin.x, sub.size.width, dx, mask & AutoresizingMask::minXMargin,
                                         mask & AutoresizingMask::width, mask & AutoresizingMask::maxXMargin);
      const auto [y, height] = resizeAxis(sub.origin.y, sub.size.height, dy, mask & AutoresizingMask::minYMargin,
                                          mask & AutoresizingMask::height, mask & AutoresizingMask::maxYMargin);
      subview->setFrame({x, y, width, height});
    }
    setNeedsLayout();
  }
  updateTrackingAreas();
  setNeedsDisplay();
}

void View::setBoundsOrigin(Point origin) {
  bounds_.origin = origin;
  updateTrackingAreas();
  setNeedsDisplay();
}

// --- Coordinates ---

Point View::toSuperview(Point point) const {
  const double x = frame_.origin.x + (point.x - bounds_.origin.x);
  const double localY = point.y - bounds_.origin.y;
  auto parent = superview();
  const bool parentFlipped = parent && parent->isFlipped();
  // Both axes agree when the two views are flipped alike; otherwise the height is mirrored.
  const double y = (isFlipped() == parentFlipped) ? frame_.origin.y + localY : frame_.origin.y + frame_.height() - localY;
  return {x, y};
}

Point View::fromSuperview(Point point) const {
  const double x = point.x - frame_.origin.x + bounds_.origin.x;
  auto parent = superview();
  const bool parentFlipped = parent && parent->isFlipped();
  const double localY = (isFlipped() == parentFlipped) ? point.y - frame_.origin.y : frame_.origin.y + frame_.height() - point.y;
  return {x, localY + bounds_.origin.y};
}

Point View::convertTo(Point point, const View* to) const {
  // Up to the window content (or the root), then down to `to`.
  Point root = point;
  for (const View* view = this; view; view = view->superview().get()) root = view->toSuperview(root);
  if (!to) return root;
  std::vector<const View*> chain;
  for (const View* view = to; view; view = view->superview().get()) chain.push_back(view);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) root = (*it)->fromSuperview(root);
  return root;
}

Point View::convert(Point point, const View* from) const {
  if (from) return from->convertTo(point, this);
  std::vector<const View*> chain;
  for (const View* view = this; view; view = view->superview().get()) chain.push_back(view);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) point = (*it)->fromSuperview(point);
  return point;
}

Rect View::convert(const Rect& rect, const View* from) const {
  const auto a = convert(rect.origin, from);
  const auto b = convert(Point{rect.maxX(), rect.maxY()}, from);
  return Rect{a.x, a.y, b.x - a.x, b.y - a.y}.standardized();
}

std::optional<Point> View::convertToScreen(Point pointInView) const {
  auto owner = window();
  if (!owner) return std::nullopt;
  const auto inContent = convertTo(pointInView, nullptr);
  const auto content = owner->contentRect(owner->frame());
  return Point{content.origin.x + inContent.x, content.origin.y + inContent.y};
}

std::optional<Point> View::convertFromScreen(Point pointInScreen) const {
  auto owner = window();
  if (!owner) return std::nullopt;
  const auto content = owner->contentRect(owner->frame());
  return convert(Point{pointInScreen.x - content.origin.x, pointInScreen.y - content.origin.y}, nullptr);
}

Rect View::visibleRect() const {
  Rect visible = bounds_;
  const View* child = this;
  for (auto parent = superview(); parent; parent = parent->superview()) {
    const auto inParent = parent->convert(visible, child);
    const auto clipped = inParent.intersection(parent->bounds_);
    if (clipped.isNull()) return Rect::null();
    visible = child->convert(clipped, parent.get());
    child = parent.get();
  }
  return visible;
}

std::shared_ptr<View> View::hitTest(Point pointInSuperview) {
  if (hidden_) return nullptr;
  if (!frame_.contains(pointInSuperview)) return nullptr;
  const auto local = fromSuperview(pointInSuperview);
  // Later subviews lie above earlier ones.
  for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it) {
    if (auto hit = (*it)->hitTest(local)) return hit;
  }
  return shared_from_this();
}

// --- Tree ---

void View::addSubview(const std::shared_ptr<View>& view) {
  if (!view || view.get() == this) return;
  for (auto ancestor = superview(); ancestor; ancestor = ancestor->superview()) {
    if (ancestor == view) return;
  }
  view->removeFromSuperview();
  subviews_.push_back(view);
  view->superview_ = weak_from_this();
  view->attachToWindow(window_);
  setNeedsDisplay();
}

void View::removeFromSuperview() {
  auto parent = superview();
  if (!parent) return;
  auto self = shared_from_this();
  std::erase(parent->subviews_, self);
  superview_.reset();
  if (auto owner = window(); owner && owner->firstResponder() == self) owner->makeFirstResponder(nullptr);
  attachToWindow({});
  parent->setNeedsDisplay();
}

void View::attachToWindow(const std::weak_ptr<Window>& window) {
  window_ = window;
  for (const auto& subview : subviews_) subview->attachToWindow(window);
  updateTrackingAreas();
  viewDidMoveToWindow();
  if (needsLayout_) requestLayoutPass();
}

std::shared_ptr<View> View::viewWithIdentifier(const std::string& identifier) {
  if (identifier_ == identifier) return shared_from_this();
  for (const auto& subview : subviews_) {
    if (auto found = subview->viewWithIdentifier(identifier)) return found;
  }
  return nullptr;
}

// --- Look ---

void View::setHidden(bool hidden) {
  if (hidden_ == hidden) return;
  hidden_ = hidden;
  setNeedsDisplay();
}

bool View::isHiddenOrHasHiddenAncestor() const {
  for (const View* view = this; view; view = view->superview().get()) {
    if (view->hidden_) return true;
  }
  return false;
}

void View::setAlphaValue(double alpha) {
  alpha_ = alpha;
  setNeedsDisplay();
}

void View::setNeedsDisplay() {
  if (auto owner = window()) owner->setNeedsDisplay();
}

void View::setLayer(std::shared_ptr<Layer> layer) {
  if (layer_) layer_->hostView_.reset();
  layer_ = std::move(layer);
  if (layer_) {
    layer_->removeFromSuperlayer();
    layer_->hostView_ = weak_from_this();
  }
  setNeedsDisplay();
}

// --- Layout ---

void View::setNeedsLayout() {
  needsLayout_ = true;
  requestLayoutPass();
}

void View::requestLayoutPass() {
  if (auto owner = window(); owner && owner->server_) owner->server_->scheduleLayoutPass();
}

void View::layoutSubtreeIfNeeded() {
  if (needsLayout_) {
    needsLayout_ = false;
    layout();
  }
  // Copy: layout may add or remove subviews.
  const auto subviews = subviews_;
  for (const auto& subview : subviews) subview->layoutSubtreeIfNeeded();
}

// --- Tracking areas and cursor rects ---

std::uint64_t View::addTrackingArea(TrackingArea area) {
  area.identifier = nextTrackingArea_++;
  trackingAreas_.push_back(area);
  return area.identifier;
}

void View::removeTrackingArea(std::uint64_t identifier) {
  std::erase_if(trackingAreas_, [&](const TrackingArea& area) { return area.identifier == identifier; });
}

void View::addCursorRect(const Rect& rect, CursorKind cursor) { cursorRects_.push_back({rect, cursor}); }

Responder* View::nextResponder() const {
  if (auto parent = superview()) return parent.get();
  if (auto owner = window(); owner && owner->contentView().get() == this) return owner.get();
  return nullptr;
}

}  // namespace zelvora::ui
