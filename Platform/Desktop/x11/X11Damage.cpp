#include "Platform/Desktop/x11/X11Damage.hpp"

#include <algorithm>
#include <utility>

namespace zelvora::desktop::x11 {

void addCoalesced(std::vector<Rect>& rects, const Rect& rect) {
  if (rect.isEmpty()) return;
  if (std::any_of(rects.begin(), rects.end(), [&](const Rect& known) { return known.contains(rect); })) return;
  std::erase_if(rects, [&](const Rect& known) { return rect.contains(known); });
  rects.push_back(rect);
}

X11Damage::X11Damage(std::shared_ptr<X11Connection> events, std::function<void()> wake)
    : events_(std::move(events)), wake_(std::move(wake)), core_(std::make_shared<Core>()) {
  const auto* extension = xcb_get_extension_data(events_->raw(), &xcb_damage_id);
  if (extension == nullptr || !extension->present) return;
  // The server ignores damage requests from a client that has not said which version it speaks.
  if (!events_->reply(xcb_damage_query_version_reply, xcb_damage_query_version(events_->raw(), 1, 1))) return;
  eventBase_ = extension->first_event;
}

X11Damage::~X11Damage() {
  std::lock_guard lock(core_->mutex);
  for (const auto& [window, watched] : core_->windows) xcb_damage_destroy(events_->raw(), watched->damage);
  core_->windows.clear();
  events_->flush();
}

std::optional<Subscription> X11Damage::observe(xcb_window_t window, runtime::Executor executor, DamageHandler handler) {
  if (!eventBase_) return std::nullopt;
  std::shared_ptr<Watched> watched;
  Subscription subscription;
  {
    std::lock_guard lock(core_->mutex);
    auto& slot = core_->windows[window];
    if (!slot) {
      slot = std::make_shared<Watched>();
      slot->damage = xcb_generate_id(events_->raw());
      const auto cookie = xcb_damage_create_checked(events_->raw(), slot->damage, window,
                                                    XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
      if (!events_->succeeded(cookie)) {
        core_->windows.erase(window);
        wake_();
        return std::nullopt;
      }
    }
    watched = slot;
    // Added under the lock, so that a last subscription cancelled meanwhile on another thread
    // cannot find the window unwatched and stop watching it under this new one.
    subscription = watched->subscribers.add(std::move(executor), std::move(handler));
  }
  wake_();
  std::weak_ptr<Core> weakCore = core_;
  auto events = events_;
  auto wake = wake_;
  // Cancelling the last subscription of a window stops watching it.
  auto inner = std::make_shared<Subscription>(std::move(subscription));
  auto unregister = [inner, weakCore, events, wake, window, weakWatched = std::weak_ptr<Watched>(watched)] {
    inner->cancel();
    auto core = weakCore.lock();
    auto stillWatched = weakWatched.lock();
    if (!core || !stillWatched) return;
    std::lock_guard lock(core->mutex);
    if (!stillWatched->subscribers.isEmpty()) return;
    auto found = core->windows.find(window);
    if (found == core->windows.end() || found->second != stillWatched) return;
    xcb_damage_destroy(events->raw(), stillWatched->damage);
    events->flush();
    core->windows.erase(found);
    wake();
  };
  return Subscription(std::make_shared<std::atomic<bool>>(true), std::move(unregister));
}

bool X11Damage::handleEvent(const xcb_generic_event_t& event) {
  if (!eventBase_ || (event.response_type & 0x7F) != *eventBase_ + XCB_DAMAGE_NOTIFY) return false;
  const auto& notify = reinterpret_cast<const xcb_damage_notify_event_t&>(event);
  const Rect window(0, 0, notify.geometry.width, notify.geometry.height);
  const Rect area = Rect(notify.area.x, notify.area.y, notify.area.width, notify.area.height).intersection(window);
  std::lock_guard lock(core_->mutex);
  const auto found = core_->windows.find(notify.drawable);
  if (found != core_->windows.end() && !area.isNull()) addCoalesced(found->second->pending, area);
  return true;
}

void X11Damage::endTurn() {
  std::vector<std::pair<std::shared_ptr<Watched>, std::vector<Rect>>> ready;
  {
    std::lock_guard lock(core_->mutex);
    for (auto& [window, watched] : core_->windows) {
      if (!watched->pending.empty()) ready.emplace_back(watched, std::exchange(watched->pending, {}));
    }
  }
  for (const auto& [watched, rects] : ready) watched->subscribers.notify(rects);
}

}  // namespace zelvora::desktop::x11
