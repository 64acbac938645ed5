#include "Platform/UI/Model/EventRouter.hpp"

#include <vector>

#include "Platform/UI/Model/Menus.hpp"
#include "Platform/UI/Model/View.hpp"
#include "Platform/UI/Model/WindowServer.hpp"

namespace zelvora::ui {

namespace {

bool handleBy(Responder& responder, const Event& event) {
  switch (event.type) {
    case EventType::leftMouseDown: return responder.mouseDown(event);
    case EventType::leftMouseUp: return responder.mouseUp(event);
    case EventType::leftMouseDragged:
    case EventType::rightMouseDragged: return responder.mouseDragged(event);
    case EventType::mouseMoved: return responder.mouseMoved(event);
    case EventType::rightMouseDown: return responder.rightMouseDown(event);
    case EventType::rightMouseUp: return responder.rightMouseUp(event);
    case EventType::scrollWheel: return responder.scrollWheel(event);
    case EventType::magnify: return responder.magnify(event);
    case EventType::keyDown: return responder.keyDown(event);
    case EventType::keyUp: return responder.keyUp(event);
    case EventType::flagsChanged: return responder.flagsChanged(event);
    case EventType::mouseEntered: responder.mouseEntered(event); return true;
    case EventType::mouseExited: responder.mouseExited(event); return true;
  }
  return false;
}

Point contentPoint(const Window& window, Point inScreen) {
  const auto content = window.contentRect(window.frame());
  return {inScreen.x - content.origin.x, inScreen.y - content.origin.y};
}

std::uint64_t viewKey(const View* view) { return reinterpret_cast<std::uintptr_t>(view); }

void collectViews(const std::shared_ptr<View>& view, std::vector<std::shared_ptr<View>>& into) {
  if (view->isHidden()) return;
  into.push_back(view);
  for (const auto& subview : view->subviews()) collectViews(subview, into);
}

}  // namespace

Registration EventRouter::addLocalMonitor(EventMask mask, LocalMonitor monitor, MonitorPlace place) {
  const auto key = place == MonitorPlace::ahead ? nextAhead_-- : nextMonitor_++;
  monitors_.emplace(key, MonitorEntry{mask, std::move(monitor)});
  return Registration([this, key] { monitors_.erase(key); });
}

bool EventRouter::dispatch(Event event) {
  auto passed = monitored(std::move(event));
  return !passed || route(std::move(*passed));
}

std::optional<Event> EventRouter::monitored(Event event) {
  locate(event);
  std::vector<std::int64_t> keys;
  for (const auto& [key, entry] : monitors_) keys.push_back(key);
  for (auto key : keys) {
    const auto found = monitors_.find(key);
    if (found == monitors_.end() || !(found->second.mask & eventMask(event.type))) continue;
    auto monitor = found->second.monitor;  // it may remove itself while it runs
    auto answer = monitor(event);
    if (answer.kind == MonitorAnswer::Kind::swallow) return std::nullopt;
    if (answer.kind == MonitorAnswer::Kind::replace) {
      event = std::move(answer.replacement);
      locate(event);
    }
  }
  return event;
}

void EventRouter::locate(Event& event) const {
  std::shared_ptr<Window> window;
  if (event.isKey()) {
    window = server_.keyWindow();
  } else if (event.isMouse()) {
    const bool continuesPress = event.type == EventType::leftMouseDragged || event.type == EventType::leftMouseUp ||
                                event.type == EventType::rightMouseDragged;
    if (continuesPress) window = pressedWindow_.lock();
    if (window && window->isClosed()) window.reset();
    if (!window) window = server_.windowForPointer(event.locationInScreen);
  }
  if (!window) {
    event.windowNumber.reset();
    return;
  }
  event.windowNumber = window->windowNumber();
  if (event.isMouse()) event.locationInWindow = contentPoint(*window, event.locationInScreen);
}

bool EventRouter::route(Event event) {
  if (event.isKey()) return routeKey(event);
  if (event.isMouse()) return routeMouse(event);
  return false;
}

bool EventRouter::routeMouse(Event& event) {
  const bool continuesPress = event.type == EventType::leftMouseDragged || event.type == EventType::leftMouseUp ||
                              event.type == EventType::rightMouseDragged;
  std::shared_ptr<Window> window;
  std::shared_ptr<View> hit;
  if (continuesPress) {
    window = pressedWindow_.lock();
    hit = pressedView_.lock();
    if (window && window->isClosed()) window.reset();
  }
  if (!window) {
    window = server_.windowForPointer(event.locationInScreen);
    hit.reset();
  }
  updateTracking(event, window);
  if (!window) return false;
  const auto inContent = contentPoint(*window, event.locationInScreen);
  event.windowNumber = window->windowNumber();
  event.locationInWindow = inContent;
  if (!hit && window->contentView()) hit = window->contentView()->hitTest(inContent);
  if (event.type == EventType::mouseMoved) updateCursor(hit, inContent);

  if (event.type == EventType::leftMouseDown) {
    const bool wasKey = window->isKeyWindow();
    const bool wasActive = server_.appIsActive();
    if (!wasKey) window->makeKey();
    pressedWindow_ = window;
    pressedView_ = hit;
    // A click that only activates the application is not delivered, unless the view wants it.
    if (!wasActive && !window->style().nonActivating && server_.appIsActive() && hit && !hit->acceptsFirstMouse(event)) {
      return true;
    }
  }
  if (event.type == EventType::leftMouseUp) {
    pressedView_.reset();
    pressedWindow_.reset();
  }
  if (event.type == EventType::rightMouseDown) {
    for (auto view = hit; view; view = view->superview()) {
      if (auto menu = view->menuForEvent(event)) {
        menus_.popUpContextMenu(menu, event);
        return true;
      }
    }
  }
  Responder* start = hit ? static_cast<Responder*>(hit.get()) : static_cast<Responder*>(window.get());
  return deliverUpChain(start, event);
}

bool EventRouter::routeKey(Event& event) {
  auto window = server_.keyWindow();
  if (!window) return false;
  event.windowNumber = window->windowNumber();
  auto first = window->firstResponder();
  Responder* start = first ? static_cast<Responder*>(first.get()) : static_cast<Responder*>(window.get());
  return deliverUpChain(start, event);
}

bool EventRouter::deliverUpChain(Responder* responder, const Event& event) {
  for (; responder; responder = responder->nextResponder()) {
    if (handleBy(*responder, event)) return true;
  }
  return false;
}

void EventRouter::updateTracking(const Event& event, const std::shared_ptr<Window>& window) {
  const bool moves = event.type == EventType::mouseMoved || event.type == EventType::leftMouseDragged ||
                     event.type == EventType::rightMouseDragged || event.type == EventType::leftMouseDown ||
                     event.type == EventType::leftMouseUp;
  if (!moves) return;
  std::map<AreaKey, std::weak_ptr<View>> nowInside;
  std::vector<std::pair<std::shared_ptr<View>, std::uint64_t>> entered;
  if (window && window->contentView()) {
    std::vector<std::shared_ptr<View>> views;
    collectViews(window->contentView(), views);
    const auto inContent = contentPoint(*window, event.locationInScreen);
    for (const auto& view : views) {
      const auto local = view->convert(inContent, nullptr);
      for (const auto& area : view->trackingAreas()) {
        if (!(area.options & TrackingOption::mouseEnteredAndExited)) continue;
        if (!(area.options & TrackingOption::activeAlways) && !server_.appIsActive()) continue;
        const auto rect = (area.options & TrackingOption::inVisibleRect) ? view->visibleRect() : area.rect;
        if (!rect.contains(local)) continue;
        const AreaKey key{viewKey(view.get()), area.identifier};
        nowInside.emplace(key, view);
        if (!inside_.contains(key)) entered.emplace_back(view, area.identifier);
      }
    }
  }
  std::vector<std::shared_ptr<View>> exited;
  for (const auto& [key, weak] : inside_) {
    if (nowInside.contains(key)) continue;
    if (auto view = weak.lock()) exited.push_back(std::move(view));
  }
  inside_ = std::move(nowInside);
  Event crossing = event;
  crossing.type = EventType::mouseExited;
  for (const auto& view : exited) view->mouseExited(crossing);
  crossing.type = EventType::mouseEntered;
  for (const auto& [view, area] : entered) view->mouseEntered(crossing);
}

void EventRouter::updateCursor(const std::shared_ptr<View>& hit, Point inContent) {
  for (auto view = hit; view; view = view->superview()) {
    const auto local = view->convert(inContent, nullptr);
    for (auto it = view->cursorRects().rbegin(); it != view->cursorRects().rend(); ++it) {
      if (it->rect.contains(local)) {
        cursor_.set(it->cursor);
        return;
      }
    }
  }
  cursor_.set(CursorKind::arrow);
}

}  // namespace zelvora::ui
