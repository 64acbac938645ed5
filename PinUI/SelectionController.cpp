#include "PinUI/SelectionController.hpp"

#include <cmath>

#include "PinCore/Geometry.hpp"
#include "Platform/Runtime/Task.hpp"

namespace zelvora {

std::shared_ptr<SelectionController> SelectionController::make(ui::UiContext& ui, const L10n& l10n,
                                                               std::shared_ptr<PickerDataSource> dataSource,
                                                               PointerInterceptor& interceptor,
                                                               HotkeyRegistry& hotkeys, SelectionKeys keys) {
  return std::shared_ptr<SelectionController>(
      new SelectionController(ui, l10n, std::move(dataSource), interceptor, hotkeys, keys));
}

SelectionController::SelectionController(ui::UiContext& ui, const L10n& l10n,
                                         std::shared_ptr<PickerDataSource> dataSource,
                                         PointerInterceptor& interceptor, HotkeyRegistry& hotkeys, SelectionKeys keys)
    : ui_(ui), l10n_(l10n), dataSource_(std::move(dataSource)), interceptor_(interceptor), hotkeys_(hotkeys),
      keys_(keys) {}

// --- Start and end ---

Result<std::monostate, PickerStartError> SelectionController::begin() {
  if (isActive_) return std::monostate{};
  std::weak_ptr<SelectionController> weak = weak_from_this();
  PointerHandler onEvent = [weak](const PointerEvent& event) {
    auto self = weak.lock();
    return self ? self->handle(event) : PointerDecision::passThrough;
  };
  auto tap = interceptor_.begin(std::move(onEvent));
  if (!tap) return unexpected(PickerStartError{tap.error()});
  registrations_ = {*tap};

  auto escape = hotkeys_.registerHotkey(keys_.escape, keyAction([](SelectionController& self) { self.end(); }));
  if (!escape) {
    for (const auto& registration : registrations_) registration->cancel();
    registrations_.clear();
    return unexpected(PickerStartError{escape.error()});
  }
  registrations_.push_back(*escape);
  registerOptionalKeys();

  showOverlays();
  hintBar_ = std::make_unique<SelectionHintBar>(ui_, l10n_);
  hintBar_->show(false, false);

  picksWholeWindow_ = false;
  freezesOnPin_ = false;
  dataSource_->setFreezesOnPin(false);

  ++session_;
  isActive_ = true;
  if (onActiveChange) onActiveChange(true);
  // The first hover, where the pointer rests now (unless the owner ended the session meanwhile).
  if (isActive_) handleMoved(currentMouseQuartz());
  return std::monostate{};
}

// The keys other than escape: a key that another application holds is left out.
void SelectionController::registerOptionalKeys() {
  const std::pair<Hotkey, std::function<void(SelectionController&)>> optional[] = {
      {keys_.enter, [](SelectionController& self) { self.confirmHover(); }},
      {keys_.arrowUp, [](SelectionController& self) { self.stepLevel(1); }},
      {keys_.arrowDown, [](SelectionController& self) { self.stepLevel(-1); }},
      {keys_.wholeWindow, [](SelectionController& self) { self.toggleWholeWindow(); }},
      {keys_.freezeMode, [](SelectionController& self) { self.toggleFreezeMode(); }},
  };
  for (const auto& [hotkey, action] : optional) {
    if (auto registration = hotkeys_.registerHotkey(hotkey, keyAction(action))) {
      registrations_.push_back(*registration);
    }
  }
}

HotkeyHandler SelectionController::keyAction(std::function<void(SelectionController&)> action) {
  std::weak_ptr<SelectionController> weak = weak_from_this();
  return [weak, action = std::move(action)] {
    if (auto self = weak.lock(); self && self->isActive_) action(*self);
  };
}

void SelectionController::showOverlays() {
  overlays_.clear();
  for (const auto& screen : ui_.screens().screens()) overlays_.emplace_back(ui_, l10n_, screen);
  for (const auto& overlay : overlays_) overlay.panel()->orderFrontRegardless();
}

void SelectionController::end() {
  if (!isActive_) return;
  // Moved out first: cancelling may call back into the session.
  auto registrations = std::move(registrations_);
  registrations_.clear();
  for (const auto& registration : registrations) registration->cancel();

  auto overlays = std::move(overlays_);
  overlays_.clear();
  for (const auto& overlay : overlays) overlay.panel()->close();
  if (hintBar_) hintBar_->panel()->orderOut();
  hintBar_.reset();

  highlight_.reset();
  dragStart_.reset();
  dragRect_.reset();
  freezesOnPin_ = false;
  isActive_ = false;
  if (onActiveChange) onActiveChange(false);

  runtime::TaskBody finish = [source = dataSource_]() -> runtime::Async<void> { co_await source->endPicking(); };
  runtime::spawn(ui_.env(), ui_.env().mainActor(), "picker.endPicking", std::move(finish));
}

// --- Pointer events ---

PointerDecision SelectionController::handle(const PointerEvent& event) {
  return std::visit(
      [this](const auto& value) {
        using Value = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<Value, PointerEvent::Moved>) return handleMoved(value.location);
        if constexpr (std::is_same_v<Value, PointerEvent::Down>) return handleDown(value.location);
        if constexpr (std::is_same_v<Value, PointerEvent::Dragged>) return handleDragged(value.location);
        if constexpr (std::is_same_v<Value, PointerEvent::Up>) return handleUp();
        if constexpr (std::is_same_v<Value, PointerEvent::Scrolled>) return handleScrolled(value.steps);
      },
      event.value);
}

PointerDecision SelectionController::handleMoved(Point location) {
  if (!dragStart_) requestHover(location);
  return PointerDecision::passThrough;
}

PointerDecision SelectionController::handleDown(Point location) {
  // The menu bar, the Dock and the like keep working while picking.
  if (interceptor_.isSystemChrome(location)) return PointerDecision::passThrough;
  dragStart_ = location;
  return PointerDecision::consume;
}

PointerDecision SelectionController::handleDragged(Point location) {
  if (!dragStart_) return PointerDecision::passThrough;
  const double dx = location.x - dragStart_->x;
  const double dy = location.y - dragStart_->y;
  // Once a drag, always a drag: coming back near the start only shrinks the rectangle. The
  // tolerance keeps a move of exactly the threshold, such as (3.6, 4.8) from a start that is not
  // the origin, a drag despite the rounding of the subtraction.
  constexpr double rounding = 1e-9;
  if (dragRect_ || std::hypot(dx, dy) >= dragThreshold - rounding) {
    dragRect_ = Rect{std::min(dragStart_->x, location.x), std::min(dragStart_->y, location.y), std::abs(dx),
                     std::abs(dy)};
    refreshOverlays();
  }
  return PointerDecision::consume;
}

// The release point is not used: the rectangle is the one of the last dragged event.
PointerDecision SelectionController::handleUp() {
  if (!dragStart_) return PointerDecision::passThrough;
  dragStart_.reset();
  if (!dragRect_) {
    confirmHover();
    return PointerDecision::consume;
  }
  const Rect rect = *dragRect_;
  dragRect_.reset();
  refreshOverlays();
  confirmDrag(rect);
  return PointerDecision::consume;
}

PointerDecision SelectionController::handleScrolled(int steps) {
  stepLevel(steps);
  return PointerDecision::consume;
}

// --- Hover requests: one in flight, always for the newest position ---

void SelectionController::requestHover(Point at) {
  pendingHover_ = at;
  if (isHovering_) return;
  isHovering_ = true;
  std::weak_ptr<SelectionController> weak = weak_from_this();
  runtime::TaskBody loop = [weak, source = dataSource_]() -> runtime::Async<void> {
    while (true) {
      Point point;
      std::uint64_t askedIn = 0;
      {
        auto self = weak.lock();
        if (!self) co_return;
        if (!self->pendingHover_ || !self->isActive_) {
          self->isHovering_ = false;
          co_return;
        }
        point = *self->pendingHover_;
        self->pendingHover_.reset();
        askedIn = self->session_;
      }
      std::optional<PickHighlight> answer = co_await source->hover(point);
      auto self = weak.lock();
      if (!self) co_return;
      if (!self->isActive_) {
        self->isHovering_ = false;  // a position that came meanwhile stays for the next session
        co_return;
      }
      // An answer asked in an earlier session belongs to a data source state that was reset.
      if (askedIn != self->session_) continue;
      self->highlight_ = std::move(answer);
      self->refreshOverlays();
    }
  };
  runtime::spawn(ui_.env(), ui_.env().mainActor(), "picker.hover", std::move(loop));
}

// --- Confirmations, steps and modes ---

void SelectionController::confirmHover() {
  if (dataSource_->confirmHover()) {
    end();
  } else {
    refuse();
  }
}

void SelectionController::confirmDrag(Rect rect) {
  std::weak_ptr<SelectionController> weak = weak_from_this();
  const std::uint64_t session = session_;
  runtime::TaskBody confirm = [weak, source = dataSource_, rect, session]() -> runtime::Async<void> {
    const bool accepted = co_await source->confirmDrag(rect);
    auto self = weak.lock();
    // The session the rectangle was dragged in may be over; a later one is not this answer's.
    if (!self || self->session_ != session) co_return;
    if (accepted) {
      self->end();
    } else {
      self->refuse();
    }
  };
  runtime::spawn(ui_.env(), ui_.env().mainActor(), "picker.confirmDrag", std::move(confirm));
}

// The data source may have ended the session itself: then there is nothing to refuse.
void SelectionController::refuse() {
  if (isActive_) ui_.beep();
}

void SelectionController::stepLevel(int by) {
  highlight_ = dataSource_->step(by);
  refreshOverlays();
}

void SelectionController::toggleWholeWindow() {
  picksWholeWindow_ = !picksWholeWindow_;
  dataSource_->setPicksWholeWindow(picksWholeWindow_);
  if (hintBar_) hintBar_->show(picksWholeWindow_, freezesOnPin_);
  highlight_.reset();
  refreshOverlays();
  // Asked again in the new mode, unless a press is under way.
  if (!dragStart_) requestHover(currentMouseQuartz());
}

void SelectionController::toggleFreezeMode() {
  freezesOnPin_ = !freezesOnPin_;
  dataSource_->setFreezesOnPin(freezesOnPin_);
  if (hintBar_) hintBar_->show(picksWholeWindow_, freezesOnPin_);
  refreshOverlays();  // the same highlight, recoloured
  if (!dragStart_) requestHover(currentMouseQuartz());
}

// The highlight is hidden while a rectangle is dragged.
void SelectionController::refreshOverlays() {
  for (const auto& window : overlays_) {
    auto& view = *window.overlay();
    view.highlight = dragRect_ ? std::nullopt : highlight_;
    view.dragRect = dragRect_;
    view.freezeMode = freezesOnPin_;
    view.setNeedsDisplay();
  }
}

Point SelectionController::currentMouseQuartz() {
  const auto& screens = ui_.screens().screens();
  const double primaryHeight = screens.empty() ? 0 : screens.front().frame.height();
  return Geometry::flipped(ui_.pointer().mouseLocation(), primaryHeight);
}

}  // namespace zelvora
