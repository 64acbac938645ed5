#include "Zelvora/PickerAdapter.hpp"

#include <utility>

namespace zelvora {

namespace {

runtime::Async<void> releaseHandle(std::shared_ptr<ElementTree> elements, ElementHandle handle) {
  co_await elements->release(handle);
}

}  // namespace

std::shared_ptr<PickerAdapter> PickerAdapter::make(Dependencies dependencies, std::shared_ptr<PickerModel> model,
                                                   std::shared_ptr<PinCoordinator> coordinator) {
  return std::make_shared<PickerAdapter>(Passkey{}, std::move(dependencies), std::move(model), std::move(coordinator));
}

PickerAdapter::PickerAdapter(Passkey, Dependencies dependencies, std::shared_ptr<PickerModel> model,
                             std::shared_ptr<PinCoordinator> coordinator)
    : deps_(std::move(dependencies)), model_(std::move(model)), coordinator_(std::move(coordinator)) {}

bool PickerAdapter::mayHandOff() const { return !replacing_ && !model_->picksWholeWindow() && !freezesOnPin_; }

bool PickerAdapter::intercepts(const AppWindow& window) const {
  return shouldInterceptChrome && shouldInterceptChrome(window);
}

runtime::Async<std::optional<PickHighlight>> PickerAdapter::hover(Point at) {
  return hoverOn(shared_from_this(), at);
}

runtime::Async<std::optional<PickHighlight>> PickerAdapter::hoverOn(std::shared_ptr<PickerAdapter> self, Point at) {
  if (self->mayHandOff() && self->shouldInterceptChrome && self->deps_.windows) {
    // Only the topmost window at the point counts, not a browser window under it. The modes are
    // read again once the lookup answers: they may have changed meanwhile.
    runtime::Async<std::optional<AppWindow>> finding = self->deps_.windows->windowAt(at);
    std::optional<AppWindow> topmost = co_await std::move(finding);
    if (topmost && self->mayHandOff() && self->intercepts(*topmost)) {
      PickHighlight highlight{topmost->frame, L10n::Picker(self->deps_.l10n).chromeHandoff(topmost->appName), 0, 1};
      self->hoveredChromeWindow_ = std::move(topmost);
      co_return highlight;
    }
  }
  self->hoveredChromeWindow_.reset();
  runtime::Async<std::optional<PickHighlight>> hovering = self->model_->hover(at);
  std::optional<PickHighlight> highlight = co_await std::move(hovering);
  co_return highlight;
}

std::optional<PickHighlight> PickerAdapter::step(int by) { return model_->step(by); }

bool PickerAdapter::handOffHovered() {
  if (!mayHandOff() || !hoveredChromeWindow_) return false;
  const AppWindow window = *std::exchange(hoveredChromeWindow_, std::nullopt);
  if (onChromeHandoff) onChromeHandoff(window);
  return true;
}

bool PickerAdapter::confirmHover() {
  if (handOffHovered()) return false;
  return finish(model_->confirmHover());
}

runtime::Async<bool> PickerAdapter::confirmDrag(Rect rect) { return confirmDragOn(shared_from_this(), rect); }

runtime::Async<bool> PickerAdapter::confirmDragOn(std::shared_ptr<PickerAdapter> self, Rect rect) {
  if (self->handOffHovered()) co_return false;
  runtime::Async<std::optional<PickResult>> dragging = self->model_->confirmDrag(rect);
  std::optional<PickResult> pick = co_await std::move(dragging);
  co_return self->finish(std::move(pick));
}

bool PickerAdapter::finish(std::optional<PickResult> pick) {
  if (!pick) return false;
  if (mayHandOff() && intercepts(pick->window)) {
    // The browser picks instead; the element the model found is given back.
    if (pick->handle && deps_.elements) {
      runtime::spawn(deps_.env, deps_.env.mainActor(), "picker.release", releaseHandle(deps_.elements, *pick->handle));
    }
    handOff(pick->window);
    return false;
  }
  pin(std::move(*pick));
  return true;
}

void PickerAdapter::handOff(const AppWindow& window) {
  if (onChromeHandoff) onChromeHandoff(window);
}

void PickerAdapter::pin(PickResult pick) {
  Point origin = placement ? placement(pick.frame.size) : Point{0, 0};
  if (replacing_) {
    if (const auto old = coordinator_->spec(*replacing_)) {
      origin = old->display.origin();
      coordinator_->close(*replacing_);
    }
  }
  replacing_.reset();
  const PinSpec spec = coordinator_->pin(std::move(pick), origin);
  if (freezesOnPin_) {
    if (onPinCreatedForFreeze) onPinCreatedForFreeze(spec);
  } else if (onCapturePinCreated) {
    onCapturePinCreated(spec);
  }
}

void PickerAdapter::setPicksWholeWindow(bool picksWholeWindow) {
  hoveredChromeWindow_.reset();
  model_->setPicksWholeWindow(picksWholeWindow);
}

void PickerAdapter::setFreezesOnPin(bool freezesOnPin) {
  hoveredChromeWindow_.reset();
  freezesOnPin_ = freezesOnPin;
}

runtime::Async<void> PickerAdapter::endPicking() { return endOn(shared_from_this()); }

runtime::Async<void> PickerAdapter::endOn(std::shared_ptr<PickerAdapter> self) {
  self->hoveredChromeWindow_.reset();
  self->replacing_.reset();
  self->freezesOnPin_ = false;
  runtime::Async<void> resetting = self->model_->reset();
  co_await std::move(resetting);
}

}  // namespace zelvora
