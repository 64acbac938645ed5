// EventRouter: the one way input enters the model. Local monitors see each event first, in the
// order they were added, and may let it through, replace it or swallow it. Mouse events then go
// to the topmost window under the pointer that takes the mouse, and within it to the deepest view
// hit (drags and releases to the view that took the press); key events go to the key window's
// first responder. An event nobody takes goes up the responder chain. Tracking areas hear entered
// and exited; a right-click opens the view's menu modally. Main actor only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <utility>

#include "Platform/UI/Model/Cursor.hpp"
#include "Platform/UI/Model/Event.hpp"
#include "Platform/UI/Model/Registration.hpp"
#include "Platform/UI/Model/Responder.hpp"

namespace zelvora::ui {

class Menus;
class View;
class Window;
class WindowServer;

// What a local monitor does with an event.
struct MonitorAnswer {
  enum class Kind { deliver, replace, swallow };
  Kind kind = Kind::deliver;
  Event replacement;

  static MonitorAnswer deliver() { return {}; }
  static MonitorAnswer swallow() { return {Kind::swallow, {}}; }
  static MonitorAnswer replace(Event event) { return {Kind::replace, std::move(event)}; }
};

using LocalMonitor = std::function<MonitorAnswer(const Event&)>;

class EventRouter {
 public:
  EventRouter(WindowServer& server, Menus& menus, CursorStack& cursor)
      : server_(server), menus_(menus), cursor_(cursor) {}

  // Monitors run in the order they were added; one added `ahead` runs before every monitor
  // already there (a recording that captures every key goes first).
  enum class MonitorPlace { after, ahead };
  [[nodiscard]] Registration addLocalMonitor(EventMask mask, LocalMonitor monitor, MonitorPlace place = MonitorPlace::after);
  // Routes one event; true when someone took it (a swallowing monitor counts). Monitors already
  // see the window the event goes to and the location in it.
  bool dispatch(Event event);
  // The two halves of dispatch, for a backend whose own widgets see keys before the window does:
  // the event as the monitors leave it (none when one swallowed it), then its way to the views.
  std::optional<Event> monitored(Event event);
  bool route(Event event);

 private:
  struct MonitorEntry {
    EventMask mask;
    LocalMonitor monitor;
  };
  using AreaKey = std::pair<std::uint64_t, std::uint64_t>;  // (view key, area identifier)

  // Fills in the window the event is headed for and its location there, as routing will find them.
  void locate(Event& event) const;
  bool routeMouse(Event& event);
  bool routeKey(Event& event);
  bool deliverUpChain(Responder* responder, const Event& event);
  void updateTracking(const Event& event, const std::shared_ptr<Window>& window);
  // The cursor of the topmost cursor rect under the pointer, up from the view hit; the arrow else.
  void updateCursor(const std::shared_ptr<View>& hit, Point inContent);

  WindowServer& server_;
  Menus& menus_;
  CursorStack& cursor_;
  // By running order: monitors added ahead have keys below zero, the latest lowest.
  std::map<std::int64_t, MonitorEntry> monitors_;
  std::int64_t nextMonitor_ = 1;
  std::int64_t nextAhead_ = -1;
  // The view that took the last press: drags and the release go there.
  std::weak_ptr<View> pressedView_;
  std::weak_ptr<Window> pressedWindow_;
  // Tracking areas the pointer is inside now, with their views.
  std::map<AreaKey, std::weak_ptr<View>> inside_;
};

}  // namespace zelvora::ui
