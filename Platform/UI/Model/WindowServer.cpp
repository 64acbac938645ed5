#include "Platform/UI/Model/WindowServer.hpp"

#include <algorithm>

#include "Platform/UI/Model/RectRegion.hpp"
#include "Platform/UI/Model/View.hpp"

namespace zelvora::ui {

WindowServer::WindowServer(MainQueue& queue, ScreenList& screens, UiBackend& backend)
    : queue_(queue), screens_(screens), backend_(backend) {
  screensObserver_ = screens_.observe([this] { windowsChanged(); });
}

WindowServer::~WindowServer() {
  // Windows may outlive the server in someone's hands: they then stay quiet.
  for (auto& [number, window] : windows_) window->detachFromServer();
}

std::shared_ptr<Window> WindowServer::makeWindow(const Rect& contentRect, WindowStyle style) {
  const auto number = nextNumber_++;
  std::shared_ptr<Window> window(new Window(*this, number, style, Rect{}));
  window->frame_ = window->frameRect(contentRect);
  windows_.emplace(number, window.get());
  backend_.windowCreated(*window);
  return window;
}

std::shared_ptr<Window> WindowServer::window(std::uint64_t number) const {
  const auto found = windows_.find(number);
  if (found == windows_.end()) return nullptr;
  return found->second->weak_from_this().lock();
}

std::vector<std::shared_ptr<Window>> WindowServer::orderedWindows() const {
  // Top-level windows by (level, sequence); each followed by its children, recursively, by their
  // own sequence, so a child is always directly above its parent.
  std::vector<std::shared_ptr<Window>> roots;
  for (const auto& [number, raw] : windows_) {
    auto window = raw->weak_from_this().lock();
    if (window && !window->parent() && window->isVisible()) roots.push_back(std::move(window));
  }
  const auto bySequence = [](const std::shared_ptr<Window>& a, const std::shared_ptr<Window>& b) {
    return a->orderSequence_ < b->orderSequence_;
  };
  std::stable_sort(roots.begin(), roots.end(), [&](const auto& a, const auto& b) {
    if (a->level_ != b->level_) return a->level_ < b->level_;
    return bySequence(a, b);
  });
  std::vector<std::shared_ptr<Window>> ordered;
  std::function<void(const std::shared_ptr<Window>&)> append = [&](const std::shared_ptr<Window>& window) {
    ordered.push_back(window);
    auto children = window->childWindows();
    std::erase_if(children, [](const auto& child) { return !child->isVisible(); });
    std::stable_sort(children.begin(), children.end(), bySequence);
    for (const auto& child : children) append(child);
  };
  for (const auto& root : roots) append(root);
  return ordered;
}

std::shared_ptr<Window> WindowServer::keyWindow() const {
  auto key = keyWindow_.lock();
  if (key && (key->closed_ || !key->isVisible())) return nullptr;
  return key;
}

void WindowServer::setAppActive(bool active) {
  if (appIsActive_ == active) return;
  appIsActive_ = active;
  if (!active) {
    // An activating window loses key with the application; a non-activating panel keeps it.
    auto key = keyWindow_.lock();
    if (key && !key->style_.nonActivating) resignKeyIf(*key);
  }
  backend_.keyWindowChanged(keyWindow().get(), appIsActive_);
}

std::shared_ptr<Window> WindowServer::windowForPointer(Point locationInScreen) const {
  const auto ordered = orderedWindows();
  for (auto it = ordered.rbegin(); it != ordered.rend(); ++it) {
    const auto& window = *it;
    if (window->ignoresMouseEvents_) continue;
    if (window->frame().contains(locationInScreen)) return window;
  }
  return nullptr;
}

std::optional<std::uint64_t> WindowServer::windowNumber(Point locationInScreen, std::uint64_t below) const {
  const auto ordered = orderedWindows();
  bool searching = below == 0;
  for (auto it = ordered.rbegin(); it != ordered.rend(); ++it) {
    const auto& window = *it;
    if (!searching) {
      searching = window->number_ == below;
      continue;
    }
    if (window->frame().contains(locationInScreen)) return window->number_;
  }
  return std::nullopt;
}

void WindowServer::scheduleLayoutPass() {
  if (layoutPassPending_) return;
  layoutPassPending_ = true;
  queue_.post([this] {
    layoutPassPending_ = false;
    std::vector<std::shared_ptr<Window>> windows;
    for (const auto& [number, raw] : windows_) {
      if (auto window = raw->weak_from_this().lock()) windows.push_back(std::move(window));
    }
    for (const auto& window : windows) {
      if (auto content = window->contentView(); content && !window->closed_) content->layoutSubtreeIfNeeded();
    }
  });
}

void WindowServer::orderFront(Window& window) {
  window.orderSequence_ = ++frontSequence_;
  window.orderedIn_ = true;
  windowsChanged();
}

void WindowServer::orderBack(Window& window) {
  window.orderSequence_ = --backSequence_;
  window.orderedIn_ = true;
  windowsChanged();
}

void WindowServer::orderOut(Window& window) {
  window.orderedIn_ = false;
  resignKeyIf(window);
  windowsChanged();
}

bool WindowServer::makeKey(Window& window) {
  if (!window.canBecomeKey() || !window.isVisible()) return false;
  const bool activates = window.style_.keyPolicy == KeyPolicy::normal && !window.style_.nonActivating;
  auto previous = keyWindow_.lock();
  const bool activationChanged = activates && !appIsActive_;
  if (activates) appIsActive_ = true;
  if (previous.get() == &window) {
    if (activationChanged) backend_.keyWindowChanged(&window, appIsActive_);
    return true;
  }
  keyWindow_ = window.weak_from_this();
  if (previous) previous->tellDelegate([](WindowDelegate& d, Window& w) { d.windowDidResignKey(w); });
  backend_.keyWindowChanged(&window, appIsActive_);
  window.tellDelegate([](WindowDelegate& d, Window& w) { d.windowDidBecomeKey(w); });
  // Observers may come and go while they are told.
  std::vector<std::uint64_t> observers;
  for (const auto& [key, observer] : keyObservers_) observers.push_back(key);
  auto keep = window.weak_from_this().lock();
  for (auto key : observers) {
    const auto found = keyObservers_.find(key);
    if (found == keyObservers_.end() || window.closed_) continue;
    auto observer = found->second;
    observer(window);
  }
  return true;
}

Registration WindowServer::observeKeyWindow(std::function<void(Window&)> onChange) {
  const auto key = nextKeyObserver_++;
  keyObservers_.emplace(key, std::move(onChange));
  return Registration([this, key] { keyObservers_.erase(key); });
}

void WindowServer::resignKeyIf(Window& window) {
  if (keyWindow_.lock().get() != &window) return;
  keyWindow_.reset();
  window.tellDelegate([](WindowDelegate& d, Window& w) { d.windowDidResignKey(w); });
  backend_.keyWindowChanged(nullptr, appIsActive_);
}

void WindowServer::close(Window& window) {
  // Hold the window: a delegate may drop the last other reference while it is told.
  auto keep = window.weak_from_this().lock();
  window.tellDelegate([](WindowDelegate& d, Window& w) { d.windowWillClose(w); });
  if (window.closed_) return;
  for (const auto& child : window.childWindows()) {
    window.removeChildWindow(child);
    child->orderOut();
  }
  if (auto parent = window.parent()) parent->removeChildWindow(keep);
  window.orderedIn_ = false;
  resignKeyIf(window);
  window.frameAnimation_.reset();
  window.alphaAnimation_.reset();
  if (!window.releasedWhenClosed_) {
    windowsChanged();
    return;
  }
  window.delegate_.reset();
  windowsChanged();
  window.closed_ = true;
  backend_.windowClosed(window);
  windows_.erase(window.number_);
}

void WindowServer::forget(Window& window) {
  // Dropped without close(): children stop being shown with it, and the backend lets go of it.
  if (!windows_.contains(window.number_)) return;
  for (const auto& weak : window.children_) {
    if (auto child = weak.lock()) {
      child->parent_.reset();
      child->orderOut();
    }
  }
  windows_.erase(window.number_);
  window.closed_ = true;
  if (keyWindow_.expired()) keyWindow_.reset();
  windowsChanged();
  backend_.windowClosed(window);
}

void WindowServer::windowsChanged() {
  const auto ordered = orderedWindows();
  std::vector<std::uint64_t> numbers;
  numbers.reserve(ordered.size());
  for (const auto& window : ordered) numbers.push_back(window->number_);
  if (numbers != lastOrder_) {
    lastOrder_ = numbers;
    std::vector<const Window*> bottomToTop;
    for (const auto& window : ordered) bottomToTop.push_back(window.get());
    backend_.windowOrderChanged(bottomToTop);
  }
  recomputeOcclusion(ordered);
}

void WindowServer::recomputeOcclusion(const std::vector<std::shared_ptr<Window>>& ordered) {
  std::vector<std::shared_ptr<Window>> changed;
  for (const auto& [number, raw] : windows_) {
    auto window = raw->weak_from_this().lock();
    if (!window) continue;
    bool visible = false;
    const auto position = std::find(ordered.begin(), ordered.end(), window);
    if (position != ordered.end()) {
      const auto frame = window->frame();
      // Only what lies on some screen can be seen (without screens, all of it counts).
      RectRegion region;
      if (screens_.screens().empty()) region.add(frame);
      for (const auto& screen : screens_.screens()) region.add(frame.intersection(screen.frame));
      // Opaque windows above hide what they cover.
      for (auto above = position + 1; above != ordered.end() && !region.isEmpty(); ++above) {
        if ((*above)->isOpaque_ && (*above)->alphaValue() >= 1) region.subtract((*above)->frame());
      }
      visible = !region.isEmpty();
    }
    if (visible != window->occlusionVisible_) changed.push_back(window);
  }
  for (const auto& window : changed) {
    window->occlusionVisible_ = !window->occlusionVisible_;
    window->tellDelegate([](WindowDelegate& d, Window& w) { d.windowDidChangeOcclusionState(w); });
    window->tellOcclusionObservers();
  }
}

}  // namespace zelvora::ui
