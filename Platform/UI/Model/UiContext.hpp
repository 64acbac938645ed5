// UiContext: everything of the interface model in one owner: the main queue on the project clock,
// the screens, the window server, input routing, modal sessions, menus, alerts, the status item,
// the pasteboard, dragging and the cursor, wired to one backend. The application (or a test
// environment) builds it and passes it down; it is never global, and it outlives what it makes.
// Main actor only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Platform/Runtime/Env.hpp"
#include "Platform/UI/Model/Alerts.hpp"
#include "Platform/UI/Model/ApplicationEvents.hpp"
#include "Platform/UI/Model/Canvas.hpp"
#include "Platform/UI/Model/Appearance.hpp"
#include "Platform/UI/Model/Compositor.hpp"
#include "Platform/UI/Model/Cursor.hpp"
#include "Platform/UI/Model/DeclarativeHost.hpp"
#include "Platform/UI/Model/Drag.hpp"
#include "Platform/UI/Model/EventRouter.hpp"
#include "Platform/UI/Model/Layer.hpp"
#include "Platform/UI/Model/MainQueue.hpp"
#include "Platform/UI/Model/Menus.hpp"
#include "Platform/UI/Model/ModalRunner.hpp"
#include "Platform/UI/Model/ModalSessions.hpp"
#include "Platform/UI/Model/Observation.hpp"
#include "Platform/UI/Model/Pasteboard.hpp"
#include "Platform/UI/Model/Pointer.hpp"
#include "Platform/UI/Model/Screen.hpp"
#include "Platform/UI/Model/StatusItem.hpp"
#include "Platform/UI/Model/Symbols.hpp"
#include "Platform/UI/Model/TextMeasurer.hpp"
#include "Platform/UI/Model/UiColor.hpp"
#include "Platform/UI/Model/UiBackend.hpp"
#include "Platform/UI/Model/UiTimer.hpp"
#include "Platform/UI/Model/View.hpp"
#include "Platform/UI/Model/WindowServer.hpp"

namespace zelvora::ui {

// What the context is built on; all of it belongs to the caller and outlives the context.
struct UiServices {
  UiBackend& backend;
  ModalRunner& runner;
  Pointer& pointer;
  AppearanceSource& appearance;
  ReduceMotionSource& reduceMotion;
  TextMeasurer& measurer;
  SymbolCatalog& symbols;
};

class UiContext {
 public:
  UiContext(runtime::Env& env, UiServices services);
  UiContext(const UiContext&) = delete;
  UiContext& operator=(const UiContext&) = delete;
  ~UiContext();

  runtime::Env& env() { return env_; }
  MainQueue& queue() { return queue_; }
  ScreenList& screens() { return screens_; }
  WindowServer& windows() { return windows_; }
  EventRouter& events() { return events_; }
  ModalSessions& modalSessions() { return modalSessions_; }
  Menus& menus() { return menus_; }
  Alerts& alerts() { return alerts_; }
  Pasteboard& pasteboard() { return pasteboard_; }
  CursorStack& cursor() { return cursor_; }
  Pointer& pointer() { return pointer_; }
  UiBackend& backend() { return backend_; }
  // The system's alert sound, and haptic feedback where the hardware has it.
  void beep() { backend_.beep(); }
  void performHapticFeedback(HapticPattern pattern = HapticPattern::generic) {
    backend_.performHapticFeedback(pattern);
  }
  Compositor& compositor() { return compositor_; }
  AppearanceSource& appearance() { return services_.appearance; }
  // Read anew at every access.
  bool prefersReducedMotion() const { return services_.reduceMotion.prefersReducedMotion(); }
  const TextMeasurer& measurer() const { return services_.measurer; }
  const SymbolCatalog& symbols() const { return services_.symbols; }
  // The appearance and accent colours resolve in now.
  ColorContext colorContext() const;
  ObservationCenter& observation() { return observation_; }
  // The locale changes and activations the backend reports.
  ApplicationEvents& applicationEvents() { return applicationEvents_; }
  // The environment declarative bodies read now: dark or not, Reduce Motion.
  DeclarativeEnvironment declarativeEnvironment() const;
  std::unique_ptr<DeclarativeHost> makeDeclarativeHost(DeclarativeHost::Body body, double width);

  std::shared_ptr<StatusItem> makeStatusItem();
  std::shared_ptr<UiTimer> scheduleTimer(UiTimer::Options options, std::function<void(UiTimer&)> tick);
  // Runs a drag session modally: onBegin, the session, then onEnd with the operation performed.
  std::uint32_t beginDraggingSession(std::vector<PasteboardItem> items, std::string imageName, DragSource source,
                                     Point startInScreen);

 private:
  runtime::Env& env_;
  UiServices services_;
  UiBackend& backend_;
  ModalRunner& runner_;
  Pointer& pointer_;
  MainQueue queue_;
  ScreenList screens_;
  WindowServer windows_;
  CursorStack cursor_;
  ModalSessions modalSessions_;
  Menus menus_;
  EventRouter events_;
  Alerts alerts_;
  Pasteboard pasteboard_;
  Compositor compositor_;
  ObservationCenter observation_;
  ApplicationEvents applicationEvents_;
};

}  // namespace zelvora::ui
