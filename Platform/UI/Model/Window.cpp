#include "Platform/UI/Model/Window.hpp"

#include <algorithm>
#include <chrono>

#include "Platform/UI/Model/View.hpp"
#include "Platform/UI/Model/WindowServer.hpp"

namespace zelvora::ui {

namespace {

double progress(runtime::Instant start, runtime::Duration duration, const CubicBezier& curve, runtime::Instant now) {
  if (duration <= runtime::Duration::zero()) return 1;
  const double elapsed = std::chrono::duration<double>(now - start).count();
  const double total = std::chrono::duration<double>(duration).count();
  return curve.value(elapsed / total);
}

double mix(double from, double to, double share) { return from + (to - from) * share; }

Rect mix(const Rect& from, const Rect& to, double share) {
  return {mix(from.origin.x, to.origin.x, share), mix(from.origin.y, to.origin.y, share),
          mix(from.size.width, to.size.width, share), mix(from.size.height, to.size.height, share)};
}

}  // namespace

Window::Window(WindowServer& server, std::uint64_t number, WindowStyle style, Rect frame)
    : server_(&server), number_(number), style_(style), frame_(frame) {}

void Window::tellDelegate(const std::function<void(WindowDelegate&, Window&)>& call) {
  if (closed_) return;
  if (auto delegate = delegate_.lock()) call(*delegate, *this);
}

Registration Window::observeOcclusion(std::function<void()> handler) {
  const std::uint64_t key = nextOcclusionObserver_++;
  occlusionObservers_.emplace(key, std::move(handler));
  std::weak_ptr<Window> weak = weak_from_this();
  return Registration([weak, key] {
    if (auto window = weak.lock()) window->occlusionObservers_.erase(key);
  });
}

void Window::tellOcclusionObservers() {
  // An observer may register or remove observers (its own included) while it runs.
  std::vector<std::uint64_t> keys;
  for (const auto& [key, handler] : occlusionObservers_) keys.push_back(key);
  for (const auto key : keys) {
    if (closed_) return;
    const auto found = occlusionObservers_.find(key);
    if (found == occlusionObservers_.end()) continue;
    const auto handler = found->second;
    handler();
  }
}

Window::~Window() {
  if (server_) server_->forget(*this);
}

// --- Frame ---

Point Window::ancestorOffset() const {
  auto parent = parent_.lock();
  if (!parent) return {};
  const auto now = parent->frame();
  return {now.origin.x - parent->frame_.origin.x, now.origin.y - parent->frame_.origin.y};
}

Rect Window::ownFrameNow() const {
  if (!frameAnimation_ || !server_) return frame_;
  const auto& animation = *frameAnimation_;
  return mix(animation.from, animation.to, progress(animation.start, animation.duration, animation.curve, server_->queue().now()));
}

Rect Window::frame() const {
  const auto own = ownFrameNow();
  const auto offset = ancestorOffset();
  return own.offsetBy(offset.x, offset.y);
}

Rect Window::targetFrame() const { return frame_; }

void Window::storeFrame(const Rect& frame) {
  const auto old = frame_;
  frame_ = frame;
  if (closed_ || !server_) return;
  // The content view always fills the content area.
  if (contentView_ && old.size != frame.size) contentView_->setFrame(contentBounds());
  // Children keep their place relative to this window.
  const double dx = frame.origin.x - old.origin.x;
  const double dy = frame.origin.y - old.origin.y;
  if (dx != 0 || dy != 0) {
    for (const auto& child : childWindows()) child->storeFrame(child->frame_.offsetBy(dx, dy));
  }
}

void Window::setFrame(const Rect& frame) {
  if (closed_) return;
  if (frameAnimation_) finishFrameAnimation(false);
  const auto old = frame_;
  storeFrame(frame);
  if (!server_ || old == frame) return;
  server_->backend().windowFrameChanged(*this);
  if (old.origin != frame.origin) tellDelegate([](WindowDelegate& d, Window& w) { d.windowDidMove(w); });
  if (old.size != frame.size) tellDelegate([](WindowDelegate& d, Window& w) { d.windowDidResize(w); });
  server_->windowsChanged();
}

void Window::setFrameOrigin(Point origin) { setFrame({origin, frame_.size}); }

void Window::setFrameTopLeftPoint(Point topLeft) {
  setFrame({topLeft.x, topLeft.y - frame_.height(), frame_.width(), frame_.height()});
}

void Window::center() {
  if (!server_) return;
  auto target = screen();
  if (!target) target = server_->screens().primary();
  if (!target) return;
  const auto& area = target->visibleFrame;
  const double x = area.minX() + (area.width() - frame_.width()) / 2;
  const double freeHeight = area.height() - frame_.height();
  const double y = area.minY() + freeHeight * 2 / 3;
  setFrameOrigin({x, y});
}

Rect Window::frameRect(const Rect& contentRect) const {
  if (!style_.titled) return contentRect;
  return {contentRect.origin.x, contentRect.origin.y, contentRect.width(), contentRect.height() + titleBarHeight};
}

Rect Window::contentRect(const Rect& frameRect) const {
  if (!style_.titled) return frameRect;
  return {frameRect.origin.x, frameRect.origin.y, frameRect.width(), std::max(0.0, frameRect.height() - titleBarHeight)};
}

Rect Window::contentBounds() const {
  const auto content = contentRect(frame_);
  return {0, 0, content.width(), content.height()};
}

std::optional<Screen> Window::screen() const {
  if (!server_) return std::nullopt;
  return server_->screens().screenMostOverlapping(frame());
}

// --- Animations ---

void Window::runLater(std::function<void()> completion) {
  if (!completion || !server_) return;
  server_->queue().post(std::move(completion));
}

void Window::finishFrameAnimation(bool settle) {
  if (!frameAnimation_) return;
  auto finished = std::move(*frameAnimation_);
  frameAnimation_.reset();
  finished.end.cancel();
  if (server_ && !closed_) {
    if (!alphaAnimation_) server_->backend().windowAnimationEnded(*this);
    if (settle) {
      server_->backend().windowFrameChanged(*this);
      if (finished.from.origin != finished.to.origin) tellDelegate([](WindowDelegate& d, Window& w) { d.windowDidMove(w); });
      if (finished.from.size != finished.to.size) tellDelegate([](WindowDelegate& d, Window& w) { d.windowDidResize(w); });
      server_->windowsChanged();
    }
  }
  runLater(std::move(finished.completion));
}

void Window::finishAlphaAnimation(bool settle) {
  if (!alphaAnimation_) return;
  auto finished = std::move(*alphaAnimation_);
  alphaAnimation_.reset();
  finished.end.cancel();
  if (server_ && !closed_) {
    if (!frameAnimation_) server_->backend().windowAnimationEnded(*this);
    if (settle) server_->backend().windowPropertyChanged(*this, WindowProperty::alphaValue);
  }
  runLater(std::move(finished.completion));
}

void Window::animateFrame(const Rect& to, runtime::Duration duration, CubicBezier curve, std::function<void()> completion) {
  if (closed_ || !server_) return;
  if (duration <= runtime::Duration::zero()) {
    setFrame(to);
    runLater(std::move(completion));
    return;
  }
  const auto from = ownFrameNow();
  if (frameAnimation_) finishFrameAnimation(false);
  storeFrame(to);
  std::weak_ptr<Window> weak = weak_from_this();
  auto end = server_->queue().after(duration, [weak] {
    if (auto self = weak.lock()) self->finishFrameAnimation(true);
  });
  frameAnimation_ = FrameAnimation{from, to, server_->queue().now(), duration, curve, std::move(completion), std::move(end)};
  server_->backend().windowAnimationStarted(*this);
}

double Window::alphaValue() const {
  if (!alphaAnimation_ || !server_) return alpha_;
  const auto& animation = *alphaAnimation_;
  return mix(animation.from, animation.to, progress(animation.start, animation.duration, animation.curve, server_->queue().now()));
}

void Window::animateAlpha(double to, runtime::Duration duration, CubicBezier curve, std::function<void()> completion) {
  if (closed_ || !server_) return;
  if (duration <= runtime::Duration::zero()) {
    setAlphaValue(to);
    runLater(std::move(completion));
    return;
  }
  const double from = alphaValue();
  if (alphaAnimation_) finishAlphaAnimation(false);
  alpha_ = to;
  std::weak_ptr<Window> weak = weak_from_this();
  auto end = server_->queue().after(duration, [weak] {
    if (auto self = weak.lock()) self->finishAlphaAnimation(true);
  });
  alphaAnimation_ = AlphaAnimation{from, to, server_->queue().now(), duration, curve, std::move(completion), std::move(end)};
  server_->backend().windowAnimationStarted(*this);
}

// --- Properties ---

#define ZELVORA_WINDOW_SETTER(field, value, property)                         \
  if (closed_ || field == (value)) return;                                     \
  field = (value);                                                             \
  if (server_) server_->backend().windowPropertyChanged(*this, WindowProperty::property)

void Window::setLevel(int level) {
  ZELVORA_WINDOW_SETTER(level_, level, level);
  if (server_) server_->windowsChanged();
}
void Window::setCollectionBehavior(std::uint32_t bits) { ZELVORA_WINDOW_SETTER(collectionBehavior_, bits, collectionBehavior); }
void Window::setSharingType(SharingType type) { ZELVORA_WINDOW_SETTER(sharingType_, type, sharingType); }
void Window::setIgnoresMouseEvents(bool ignores) { ZELVORA_WINDOW_SETTER(ignoresMouseEvents_, ignores, ignoresMouseEvents); }
void Window::setHasShadow(bool hasShadow) { ZELVORA_WINDOW_SETTER(hasShadow_, hasShadow, hasShadow); }
void Window::setOpaque(bool opaque) {
  ZELVORA_WINDOW_SETTER(isOpaque_, opaque, isOpaque);
  if (server_) server_->windowsChanged();
}
void Window::setBackgroundColor(Color color) { ZELVORA_WINDOW_SETTER(backgroundColor_, color, backgroundColor); }
void Window::setMinSize(Size size) { ZELVORA_WINDOW_SETTER(minSize_, size, minSize); }
void Window::setTitle(std::string title) { ZELVORA_WINDOW_SETTER(title_, title, title); }
void Window::setFrameAutosaveName(std::string name) { ZELVORA_WINDOW_SETTER(frameAutosaveName_, name, frameAutosaveName); }

#undef ZELVORA_WINDOW_SETTER

void Window::setAlphaValue(double alpha) {
  if (closed_) return;
  if (alphaAnimation_) finishAlphaAnimation(false);
  if (alpha_ == alpha) return;
  alpha_ = alpha;
  if (!server_) return;
  server_->backend().windowPropertyChanged(*this, WindowProperty::alphaValue);
  server_->windowsChanged();
}

void Window::setContentView(std::shared_ptr<View> view) {
  if (closed_ || view == contentView_) return;
  if (contentView_) contentView_->attachToWindow({});
  contentView_ = std::move(view);
  if (contentView_) {
    contentView_->removeFromSuperview();
    const auto bounds = contentBounds();
    contentView_->setFrame(bounds);
    contentView_->attachToWindow(weak_from_this());
  }
  if (server_) server_->backend().windowPropertyChanged(*this, WindowProperty::contentView);
}

// --- Ordering and key ---

void Window::orderFront() {
  if (closed_ || !server_) return;
  if (miniaturized_) {
    deminiaturize();
    return;
  }
  server_->orderFront(*this);
}
void Window::orderFrontRegardless() { orderFront(); }
void Window::orderBack() {
  if (!closed_ && server_) server_->orderBack(*this);
}
void Window::orderOut() {
  miniaturized_ = false;
  if (!closed_ && server_ && orderedIn_) server_->orderOut(*this);
}
void Window::makeKeyAndOrderFront() {
  orderFront();
  makeKey();
}
void Window::miniaturize() {
  if (closed_ || !server_ || miniaturized_ || !isVisible()) return;
  miniaturized_ = true;
  server_->orderOut(*this);
  tellDelegate([](WindowDelegate& d, Window& w) { d.windowDidMiniaturize(w); });
}

void Window::deminiaturize() {
  if (closed_ || !server_ || !miniaturized_) return;
  miniaturized_ = false;
  server_->orderFront(*this);
  tellDelegate([](WindowDelegate& d, Window& w) { d.windowDidDeminiaturize(w); });
}

bool Window::makeKey() { return !closed_ && server_ && server_->makeKey(*this); }
void Window::resignKey() {
  if (!closed_ && server_) server_->resignKeyIf(*this);
}
void Window::close() {
  if (!closed_ && server_) server_->close(*this);
}

bool Window::isVisible() const {
  if (closed_ || !orderedIn_) return false;
  auto parent = parent_.lock();
  return !parent || parent->isVisible();
}

bool Window::isKeyWindow() const { return server_ && server_->keyWindow().get() == this; }

void Window::zoom() {
  if (closed_ || !server_) return;
  Rect proposed;
  if (frameBeforeZoom_) {
    proposed = *frameBeforeZoom_;
  } else {
    auto target = screen();
    if (!target) return;
    proposed = target->visibleFrame;
  }
  bool allowed = true;
  if (auto delegate = delegate_.lock()) allowed = delegate->windowShouldZoom(*this, proposed);
  if (!allowed) return;
  frameBeforeZoom_ = frameBeforeZoom_ ? std::nullopt : std::optional<Rect>(frame_);
  setFrame(proposed);
}

// --- Children ---

std::vector<std::shared_ptr<Window>> Window::childWindows() const {
  std::vector<std::shared_ptr<Window>> children;
  for (const auto& weak : children_) {
    if (auto child = weak.lock()) children.push_back(std::move(child));
  }
  return children;
}

void Window::addChildWindow(const std::shared_ptr<Window>& child) {
  if (closed_ || !server_ || !child || child.get() == this || child->closed_) return;
  // A window cannot become a child of its own descendant.
  for (auto ancestor = parent(); ancestor; ancestor = ancestor->parent()) {
    if (ancestor == child) return;
  }
  if (auto oldParent = child->parent()) oldParent->removeChildWindow(child);
  children_.push_back(child);
  child->parent_ = weak_from_this();
  server_->backend().windowChildAdded(*this, *child);
  server_->windowsChanged();
}

void Window::removeChildWindow(const std::shared_ptr<Window>& child) {
  if (!child || child->parent_.lock().get() != this) return;
  // The child keeps its place on screen: it stops following, nothing more.
  const auto here = child->frame();
  std::erase_if(children_, [&](const std::weak_ptr<Window>& weak) { return weak.lock() == child || weak.expired(); });
  child->parent_.reset();
  child->frame_ = here;
  if (server_ && !closed_ && !child->closed_) server_->backend().windowChildRemoved(*this, *child);
  if (server_) server_->windowsChanged();
}

// --- First responder ---

bool Window::makeFirstResponder(const std::shared_ptr<View>& view) {
  if (closed_) return false;
  if (!view) {
    firstResponder_.reset();
    return true;
  }
  if (view->window().get() != this || !view->acceptsFirstResponder()) return false;
  firstResponder_ = view;
  return true;
}

bool Window::isEditingText() const {
  auto responder = firstResponder();
  return responder && responder->isTextEditor();
}

void Window::setNeedsDisplay() {
  if (!closed_ && server_) server_->backend().windowNeedsDisplay(*this);
}

void Window::detachFromServer() { server_ = nullptr; }

}  // namespace zelvora::ui
