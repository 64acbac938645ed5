#include "Platform/UI/Model/Layer.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "Platform/UI/Model/View.hpp"
#include "Platform/UI/Model/Window.hpp"

namespace zelvora::ui {

namespace {

double secondsBetween(runtime::Instant from, runtime::Instant to) {
  return std::chrono::duration<double>(to - from).count();
}

}  // namespace

Layer::~Layer() {
  // Transactions waiting for these animations must not wait forever.
  for (auto& running : animations_) {
    for (auto& transaction : running.transactions) transaction->animationStopped(compositor_->queue());
  }
}

void Layer::setFrame(const Rect& frame) {
  update([&](LayerState& s) {
    s.bounds = {s.bounds.origin.x, s.bounds.origin.y, frame.width(), frame.height()};
    s.position = {frame.minX() + frame.width() * s.anchorPoint.x, frame.minY() + frame.height() * s.anchorPoint.y};
  });
}

void Layer::addSublayer(const std::shared_ptr<Layer>& layer) { insertSublayer(layer, sublayers_.size()); }

void Layer::insertSublayer(const std::shared_ptr<Layer>& layer, std::size_t index) {
  if (!layer || layer.get() == this) return;
  for (auto ancestor = superlayer(); ancestor; ancestor = ancestor->superlayer()) {
    if (ancestor == layer) return;
  }
  layer->removeFromSuperlayer();
  index = std::min(index, sublayers_.size());
  sublayers_.insert(sublayers_.begin() + static_cast<std::ptrdiff_t>(index), layer);
  layer->superlayer_ = weak_from_this();
  setNeedsDisplay();
}

void Layer::removeFromSuperlayer() {
  auto parent = superlayer();
  if (!parent) return;
  auto self = shared_from_this();
  std::erase(parent->sublayers_, self);
  superlayer_.reset();
  parent->setNeedsDisplay();
}

void Layer::add(Animation animation, const std::string& key) {
  const auto existing = std::find_if(animations_.begin(), animations_.end(), [&](const Running& r) { return r.key == key; });
  if (existing != animations_.end()) stop(existing, false);
  const auto serial = nextSerial_++;
  Running running{key, serial, std::move(animation), compositor_->now(), {}, {}};
  // Every open transaction waits for it.
  for (const auto& transaction : compositor_->open_) {
    ++transaction->pendingAnimations;
    running.transactions.push_back(transaction);
  }
  const double end = running.animation.timing.beginOffset + running.animation.timing.activeDuration();
  if (std::isfinite(end)) {
    std::weak_ptr<Layer> weak = weak_from_this();
    const auto delay = std::chrono::duration_cast<runtime::Duration>(std::chrono::duration<double>(std::max(0.0, end)));
    running.end = compositor_->queue().after(delay, [weak, serial] {
      if (auto self = weak.lock()) self->finish(serial);
    });
  }
  animations_.push_back(std::move(running));
  setNeedsDisplay();
}

const Animation* Layer::animation(const std::string& key) const {
  for (const auto& running : animations_) {
    if (running.key == key) return &running.animation;
  }
  return nullptr;
}

std::vector<std::string> Layer::animationKeys() const {
  std::vector<std::string> keys;
  for (const auto& running : animations_) keys.push_back(running.key);
  return keys;
}

void Layer::removeAnimation(const std::string& key) {
  const auto found = std::find_if(animations_.begin(), animations_.end(), [&](const Running& r) { return r.key == key; });
  if (found != animations_.end()) stop(found, false);
}

void Layer::removeAllAnimations() {
  while (!animations_.empty()) stop(animations_.begin(), false);
}

void Layer::stop(std::vector<Running>::iterator running, bool finished) {
  auto stopped = std::move(*running);
  animations_.erase(running);
  stopped.end.cancel();
  setNeedsDisplay();
  if (stopped.animation.onStop) stopped.animation.onStop(finished);
  for (auto& transaction : stopped.transactions) transaction->animationStopped(compositor_->queue());
}

void Layer::finish(std::uint64_t serial) {
  const auto found = std::find_if(animations_.begin(), animations_.end(), [&](const Running& r) { return r.serial == serial; });
  if (found == animations_.end()) return;
  if (found->animation.timing.isRemovedOnCompletion) {
    stop(found, true);
    return;
  }
  // It stays (holding its last value) but has finished for whoever waited for it.
  auto onStop = std::exchange(found->animation.onStop, nullptr);
  auto transactions = std::exchange(found->transactions, {});
  if (onStop) onStop(true);
  for (auto& transaction : transactions) transaction->animationStopped(compositor_->queue());
}

bool Layer::hasBeenInVisibleWindow() const {
  if (wasInVisibleWindow_) return true;
  const Layer* root = this;
  while (auto parent = root->superlayer()) root = parent.get();
  auto host = root->hostView_.lock();
  auto window = host ? host->window() : nullptr;
  if (window && window->isVisible()) wasInVisibleWindow_ = true;
  return wasInVisibleWindow_;
}

std::optional<LayerState> Layer::presentation(runtime::Instant now) const {
  if (!hasBeenInVisibleWindow()) return std::nullopt;
  LayerState state = model_;
  for (const auto& running : animations_) applyAnimation(running.animation, secondsBetween(running.added, now), model_, state);
  return state;
}

void Layer::setNeedsDisplay() {
  const Layer* root = this;
  while (auto parent = root->superlayer()) root = parent.get();
  if (auto host = root->hostView_.lock()) host->setNeedsDisplay();
}

}  // namespace zelvora::ui
