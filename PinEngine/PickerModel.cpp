#include "PinEngine/PickerModel.hpp"

#include <algorithm>
#include <utility>

#include "Platform/Runtime/Task.hpp"

// g++ 12 takes asio's recycling allocator of these coroutines' frames for a mismatched delete; each
// frame is allocated and freed by the same awaitable_frame_base operators.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace zelvora {

using runtime::Async;

namespace {

// Between the application's name and the text of a label or title: space, U+00B7, space.
constexpr const char* kLabelSeparator = " \u00B7 ";
// A dragged region must be at least this wide and high within its window.
constexpr double kLeastDragSide = 10;

Async<void> releaseInOrder(std::shared_ptr<ElementTree> elements, std::vector<ElementCandidate> candidates) {
  for (const ElementCandidate& candidate : candidates) co_await elements->release(candidate.handle);
}

bool coversWindow(const ElementCandidate& candidate, const AppWindow& window) {
  return candidate.fingerprint.coversWindow(window.frame.size);
}

}  // namespace

std::shared_ptr<PickerModel> PickerModel::make(runtime::Env& env, std::shared_ptr<WindowDirectory> windows,
                                               std::shared_ptr<ElementTree> elements, PickerLabels labels) {
  return std::shared_ptr<PickerModel>(new PickerModel(env, std::move(windows), std::move(elements), std::move(labels)));
}

PickerModel::PickerModel(runtime::Env& env, std::shared_ptr<WindowDirectory> windows,
                         std::shared_ptr<ElementTree> elements, PickerLabels labels)
    : env_(env), windows_(std::move(windows)), elements_(std::move(elements)), labels_(std::move(labels)) {}

std::string PickerModel::labelled(const AppWindow& window, const std::string& text) const {
  return window.appName + kLabelSeparator + text;
}

void PickerModel::releaseInBackground(std::vector<ElementCandidate> candidates) {
  if (candidates.empty()) return;
  runtime::spawn(env_, env_.mainActor(), "picker.release", releaseInOrder(elements_, std::move(candidates)));
}

void PickerModel::discardCandidates() { releaseInBackground(std::exchange(candidates_, {})); }

std::optional<PickHighlight> PickerModel::highlight() const {
  if (!window_) return std::nullopt;
  const AppWindow& window = *window_;
  if (level_ < 0 || static_cast<std::size_t>(level_) >= candidates_.size()) {
    const std::string& text = picksWholeWindow_ ? labels_.wholeWindow : labels_.wholeWindowDragHint;
    return PickHighlight{window.frame, labelled(window, text), 0, 1};
  }
  const ElementCandidate& candidate = candidates_[static_cast<std::size_t>(level_)];
  const std::string text =
      coversWindow(candidate, window) ? labels_.wholeWindow : labels_.element(candidate.fingerprint.role);
  return PickHighlight{candidate.frame, labelled(window, text), level_, static_cast<int>(candidates_.size())};
}

Async<std::vector<ElementCandidate>> PickerModel::fetchCandidates(Point at, AppWindow window) {
  if (picksWholeWindow_ || window.isDesktopWidget) co_return std::vector<ElementCandidate>{};
  std::vector<ElementCandidate> fetched = co_await elements_->candidates(at, window);
  co_return fetched;
}

Async<std::optional<PickHighlight>> PickerModel::hover(Point at) { return hoverOn(shared_from_this(), at); }

Async<std::optional<PickHighlight>> PickerModel::hoverOn(std::shared_ptr<PickerModel> self, Point at) {
  const std::int64_t session = self->session_;
  const std::optional<AppWindow> window = co_await self->windows_->windowAt(at);
  if (!window) {
    if (self->session_ == session) {
      self->discardCandidates();
      self->window_.reset();
      self->level_ = 0;
    }
    co_return std::nullopt;
  }
  std::vector<ElementCandidate> fetched = co_await self->fetchCandidates(at, *window);
  if (self->session_ != session) {
    // The pass was reset or changed mode meanwhile: its state stays as that left it.
    for (const ElementCandidate& candidate : fetched) co_await self->elements_->release(candidate.handle);
    co_await self->elements_->relinquishUnused();
    co_return std::nullopt;
  }
  self->discardCandidates();
  self->window_ = window;
  self->level_ = defaultLevel(fetched, *window);
  self->candidates_ = std::move(fetched);
  co_return self->highlight();
}

std::optional<PickHighlight> PickerModel::step(int delta) {
  if (!candidates_.empty()) {
    const long long last = static_cast<long long>(candidates_.size()) - 1;
    level_ = static_cast<int>(std::clamp(static_cast<long long>(level_) + delta, 0LL, last));
  }
  return highlight();
}

void PickerModel::setPicksWholeWindow(bool picksWholeWindow) {
  ++session_;
  picksWholeWindow_ = picksWholeWindow;
  discardCandidates();
  window_.reset();
  level_ = 0;
}

std::optional<PickResult> PickerModel::confirmHover() {
  if (!window_) return std::nullopt;
  const AppWindow& window = *window_;
  const bool onCandidate = level_ >= 0 && static_cast<std::size_t>(level_) < candidates_.size();
  if (onCandidate && !coversWindow(candidates_[static_cast<std::size_t>(level_)], window)) {
    // The handle now belongs to the result.
    ElementCandidate picked = candidates_[static_cast<std::size_t>(level_)];
    candidates_.erase(candidates_.begin() + level_);
    return PickResult{window, TargetSpec::element(picked.fingerprint),
                      labelled(window, labels_.element(picked.fingerprint.role)), picked.handle, picked.frame};
  }
  return PickResult{window, TargetSpec::window(), labelled(window, labels_.wholeWindow), std::nullopt, window.frame};
}

Async<std::optional<PickResult>> PickerModel::confirmDrag(Rect rect) { return confirmDragOn(shared_from_this(), rect); }

Async<std::optional<PickResult>> PickerModel::confirmDragOn(std::shared_ptr<PickerModel> self, Rect rect) {
  const std::int64_t session = self->session_;
  const Point centre{rect.midX(), rect.midY()};
  const std::optional<AppWindow> window = co_await self->windows_->windowAt(centre);
  if (!window || self->session_ != session) co_return std::nullopt;
  const Rect picked = rect.intersection(window->frame);
  if (picked.isNull() || picked.width() < kLeastDragSide || picked.height() < kLeastDragSide) co_return std::nullopt;
  std::vector<ElementCandidate> fetched = co_await self->fetchCandidates(centre, *window);
  // A drag keeps none of the candidates: the result holds no handle.
  std::optional<PickResult> result;
  if (self->session_ == session) result = self->dragResult(picked, *window, fetched);
  self->releaseInBackground(std::move(fetched));
  co_return result;
}

std::optional<PickResult> PickerModel::dragResult(const Rect& picked, const AppWindow& window,
                                                  const std::vector<ElementCandidate>& fetched) const {
  const Point origin = window.frame.origin;
  std::optional<TargetSpec> target;
  for (const ElementCandidate& candidate : fetched) {
    const Rect& inWindow = candidate.fingerprint.frameInWindow;
    // One point of slack: an element's frame and the dragged edges often differ by a fraction.
    const Rect holder = inWindow.offsetBy(origin.x, origin.y).insetBy(-1, -1);
    if (!holder.contains(picked)) continue;
    if (!coversWindow(candidate, window)) {
      const Rect offset(picked.minX() - origin.x - inWindow.minX(), picked.minY() - origin.y - inWindow.minY(),
                        picked.width(), picked.height());
      target = TargetSpec::anchoredRegion(candidate.fingerprint, offset);
    }
    break;
  }
  if (!target) target = TargetSpec::fixedRegion(picked.offsetBy(-origin.x, -origin.y));
  return PickResult{window, *target, labelled(window, labels_.dragRegion), std::nullopt, picked};
}

Async<void> PickerModel::reset() { return resetOn(shared_from_this()); }

Async<void> PickerModel::resetOn(std::shared_ptr<PickerModel> self) {
  ++self->session_;
  self->picksWholeWindow_ = false;
  const std::vector<ElementCandidate> taken = std::exchange(self->candidates_, {});
  self->window_.reset();
  self->level_ = 0;
  for (const ElementCandidate& candidate : taken) co_await self->elements_->release(candidate.handle);
  co_await self->elements_->relinquishUnused();
}

int PickerModel::defaultLevel(const std::vector<ElementCandidate>& candidates, const AppWindow& window) {
  if (candidates.size() < 2) return 0;
  for (std::size_t i = 0; i + 1 < candidates.size(); ++i) {
    const Size& size = candidates[i].frame.standardized().size;
    if (std::max(size.width, size.height) >= iconSide && std::min(size.width, size.height) >= lineSide) {
      return static_cast<int>(i);
    }
    if (coversWindow(candidates[i + 1], window)) return static_cast<int>(i);
  }
  return static_cast<int>(candidates.size()) - 1;
}

}  // namespace zelvora

#pragma GCC diagnostic pop
