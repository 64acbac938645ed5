#include "Platform/Desktop/x11/X11EventTaps.hpp"

#include <xcb/xinput.h>

#include <algorithm>
#include <asio/post.hpp>
#include <atomic>
#include <functional>
#include <mutex>
#include <set>
#include <vector>

#include "Platform/Desktop/x11/X11InputLink.hpp"
#include "Platform/Desktop/x11/X11InputTables.hpp"
#include "Platform/Desktop/x11/X11RawInput.hpp"
#include "Platform/Runtime/DelayedWork.hpp"

namespace zelvora::desktop::x11 {

namespace {

constexpr std::uint64_t kKeyTypes = eventMaskBit(InputEventType::keyDown) | eventMaskBit(InputEventType::keyUp);
constexpr std::uint64_t kGestureType = eventMaskBit(InputEventType::gesture);
// Presses come through the grabs, not as raw events.
constexpr std::uint64_t kPressTypes = eventMaskBit(InputEventType::leftMouseDown) |
                                      eventMaskBit(InputEventType::rightMouseDown) |
                                      eventMaskBit(InputEventType::scrollWheel);
constexpr std::uint32_t kPinchSelection = (1u << XCB_INPUT_GESTURE_PINCH_BEGIN) |
                                          (1u << XCB_INPUT_GESTURE_PINCH_UPDATE) | (1u << XCB_INPUT_GESTURE_PINCH_END);

double fromFixed(xcb_input_fp1616_t value) { return static_cast<double>(value) / 65536.0; }

struct Tap {
  TapID id = 0;
  std::uint64_t eventMask = 0;
  bool listenOnly = false;
  TapCallback callback;
  std::optional<runtime::Executor> executor;  // absent until attached
  bool isEnabled = true;
};

bool wants(const Tap& tap, std::uint32_t type) {
  return tap.isEnabled && tap.executor && (tap.eventMask & eventMaskBit(type)) != 0;
}

// A grabbed press: decided once, by the taps or by the time limit, whichever comes first.
struct PressDecision {
  std::atomic<bool> isDecided = false;
  std::atomic<TapID> waitingOn = 0;  // the tap whose callback has it now
};

// One event on its way through the taps. `finish` learns whether a tap dropped it; a press
// carries its decision.
struct Passage {
  InputEvent event;
  std::vector<TapID> route;
  std::function<void(bool dropped)> finish;
  std::shared_ptr<PressDecision> decision;
};

}  // namespace

struct X11EventTaps::Core : X11InputReader, std::enable_shared_from_this<Core> {
  Core(runtime::Env& env, std::unique_ptr<X11InputLink> opened)
      : link(std::move(opened)), raw(*link), watchdog(env, env.makeSerial("zelvora.x11.taps.watchdog")) {}

  // --- Availability and grabs (under the lock) ---

  bool canServe(std::uint64_t eventMask) const {
    if ((eventMask & kKeyTypes) != 0) return false;
    if ((eventMask & kGestureType) != 0 && !link->hasPinchGestures()) return false;
    return (eventMask & ~(kPressTypes | kGestureType)) == 0 || link->xinputOpcode().has_value();
  }

  // Grabs the buttons; when one is refused, none of them stays grabbed.
  bool grabButtons(const std::vector<std::uint8_t>& buttons) {
    std::vector<xcb_void_cookie_t> cookies;
    for (const auto button : buttons) {
      cookies.push_back(xcb_grab_button_checked(link->raw(), 0, link->root(),
                                                XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE |
                                                    XCB_EVENT_MASK_POINTER_MOTION,
                                                XCB_GRAB_MODE_SYNC, XCB_GRAB_MODE_ASYNC, XCB_WINDOW_NONE,
                                                XCB_CURSOR_NONE, button, XCB_MOD_MASK_ANY));
    }
    bool granted = true;
    for (const auto cookie : cookies) granted = link->connection().succeeded(cookie) && granted;
    if (!granted) ungrabButtons(buttons);
    return granted;
  }

  void ungrabButtons(const std::vector<std::uint8_t>& buttons) {
    for (const auto button : buttons) xcb_ungrab_button(link->raw(), button, link->root(), XCB_MOD_MASK_ANY);
    link->connection().flush();
  }

  // Another client holds the whole pointer: our grabs would never see a press.
  bool pointerHeldElsewhere() const {
    const auto answer = link->connection().reply(
        xcb_grab_pointer_reply, xcb_grab_pointer(link->raw(), 0, link->root(), 0, XCB_GRAB_MODE_ASYNC,
                                                 XCB_GRAB_MODE_ASYNC, XCB_WINDOW_NONE, XCB_CURSOR_NONE,
                                                 XCB_CURRENT_TIME));
    if (!answer) return true;
    if (answer->status != XCB_GRAB_STATUS_SUCCESS) return true;
    xcb_ungrab_pointer(link->raw(), XCB_CURRENT_TIME);
    link->connection().flush();
    return false;
  }

  // Grabs and selects what the enabled taps want now; a grab refused here (another client took the
  // button meanwhile) only leaves that button's presses unseen.
  void syncInput() {
    std::set<std::uint8_t> wanted;
    std::uint64_t observed = 0;
    for (const auto& tap : taps) {
      if (!tap.isEnabled) continue;
      for (const auto button : buttonsWanted(tap.eventMask)) wanted.insert(button);
      observed |= tap.eventMask;
    }
    std::vector<std::uint8_t> dropped;
    std::set_difference(grabbed.begin(), grabbed.end(), wanted.begin(), wanted.end(), std::back_inserter(dropped));
    ungrabButtons(dropped);
    std::set<std::uint8_t> nowGrabbed;
    for (const auto button : wanted) {
      if (grabbed.contains(button) || grabButtons({button})) nowGrabbed.insert(button);
    }
    grabbed = std::move(nowGrabbed);
    std::uint32_t selection = X11RawInput::selectionFor(observed & ~kPressTypes);
    if ((observed & kGestureType) != 0) selection |= kPinchSelection;
    if (selection != selected && link->selectXInputEvents(selection)) selected = selection;
  }

  Tap* findTap(TapID id) {
    auto found = std::find_if(taps.begin(), taps.end(), [&](const auto& tap) { return tap.id == id; });
    return found == taps.end() ? nullptr : &*found;
  }

  // --- Events (event loop) ---

  void handle(const xcb_generic_event_t& event) override {
    if ((event.response_type & 0x7F) == XCB_BUTTON_PRESS) {
      press(reinterpret_cast<const xcb_button_press_event_t&>(event));
    } else if (raw.isRaw(event)) {
      for (auto& read : raw.read(event)) observe(std::move(read));
    } else if (const auto type = event.response_type & 0x7F; type == XCB_BUTTON_RELEASE || type == XCB_MOTION_NOTIFY) {
      for (auto& read : raw.readGrabbed(event)) observe(std::move(read));
    } else if (auto gesture = pinch(event)) {
      observe(std::move(*gesture));
    }
  }

  void endTurn() override {
    if (auto motion = raw.takeMotion()) observe(std::move(*motion));
  }

  // A grabbed press: the pointer waits until the taps have decided.
  void press(const xcb_button_press_event_t& event) {
    if (auto motion = raw.takeMotion()) observe(std::move(*motion));
    const auto time = event.time;
    auto decision = std::make_shared<PressDecision>();
    auto decide = [weak = weak_from_this(), decision, time](bool dropped) {
      auto self = weak.lock();
      if (!self || decision->isDecided.exchange(true)) return;
      self->watchdog.cancel();
      self->allowPointer(dropped, time);
    };
    auto read = pointerEventFor(PointerAction::press, event.detail, event.state, link->toGlobal(event.root_x, event.root_y));
    if (!read) {
      decide(false);
      return;
    }
    auto timeUp = [weak = weak_from_this(), decision, time] {
      if (auto self = weak.lock()) self->timedOut(*decision, time);
    };
    watchdog.schedule(kInputDecisionLimit, std::move(timeUp));
    pass(Passage{std::move(*read), route(), std::move(decide), std::move(decision)}, 0);
  }

  void allowPointer(bool dropped, xcb_timestamp_t time) {
    const X11InputLink::TurnAfter turn(*link);
    xcb_allow_events(link->raw(), dropped ? XCB_ALLOW_ASYNC_POINTER : XCB_ALLOW_REPLAY_POINTER, time);
    link->connection().flush();
  }

  // The press waited too long: it goes to the window under the pointer, and the tap that held it
  // is disabled and told so, as a slow tap is.
  void timedOut(PressDecision& decision, xcb_timestamp_t time) {
    if (decision.isDecided.exchange(true)) return;
    const X11InputLink::TurnAfter turn(*link);
    allowPointer(false, time);
    std::optional<runtime::Executor> executor;
    TapCallback callback;
    {
      std::lock_guard lock(mutex);
      auto* tap = findTap(decision.waitingOn);
      if (tap == nullptr || !tap->isEnabled) return;
      tap->isEnabled = false;
      syncInput();
      executor = tap->executor;
      callback = tap->callback;
    }
    if (!executor) return;
    auto tell = [weak = weak_from_this(), id = decision.waitingOn.load(), callback = std::move(callback)] {
      auto self = weak.lock();
      if (!self) return;
      {
        std::lock_guard lock(self->mutex);
        if (self->findTap(id) == nullptr) return;
      }
      InputEvent note;
      note.type = InputEventType::tapDisabledByTimeout;
      callback(note.type, note);
    };
    asio::post(*executor, std::move(tell));
  }

  void observe(InputEvent event) { pass(Passage{std::move(event), route(), nullptr, nullptr}, 0); }

  std::optional<InputEvent> pinch(const xcb_generic_event_t& event) {
    const bool began = link->isXInputEvent(event, XCB_INPUT_GESTURE_PINCH_BEGIN);
    const bool changed = link->isXInputEvent(event, XCB_INPUT_GESTURE_PINCH_UPDATE);
    const bool ended = link->isXInputEvent(event, XCB_INPUT_GESTURE_PINCH_END);
    if (!began && !changed && !ended) return std::nullopt;
    const auto& gesture = reinterpret_cast<const xcb_input_gesture_pinch_begin_event_t&>(event);
    // X gives the scale since the pinch began; a magnify event carries the change since the last.
    const double scale = fromFixed(gesture.scale);
    if (began) pinchScale = 1;
    const double magnification = pinchScale > 0 ? scale / pinchScale - 1 : 0;
    pinchScale = scale;
    std::uint32_t phase = began ? GesturePhaseBit::began : GesturePhaseBit::changed;
    if (ended) {
      const bool cancelled = (gesture.flags & XCB_INPUT_GESTURE_PINCH_EVENT_FLAGS_GESTURE_PINCH_CANCELLED) != 0;
      phase = cancelled ? GesturePhaseBit::cancelled : GesturePhaseBit::ended;
    }
    return InputEvent{.type = InputEventType::gesture,
                      .location = link->toGlobal(static_cast<std::int32_t>(fromFixed(gesture.root_x)),
                                                 static_cast<std::int32_t>(fromFixed(gesture.root_y))),
                      .gestureKind = GestureKind::magnify,
                      .magnification = magnification,
                      .phase = phase};
  }

  std::vector<TapID> route() {
    std::lock_guard lock(mutex);
    std::vector<TapID> ids;
    for (const auto& tap : taps) ids.push_back(tap.id);
    return ids;
  }

  // Offers the event to the route's taps from `next` on, each on its executor.
  void pass(Passage passage, std::size_t next) {
    if (passage.decision && passage.decision->isDecided) return;
    std::optional<runtime::Executor> executor;
    {
      std::lock_guard lock(mutex);
      for (; next < passage.route.size() && !executor; ++next) {
        if (const auto* tap = findTap(passage.route[next]); tap && wants(*tap, passage.event.type)) executor = tap->executor;
      }
    }
    if (!executor) {
      if (passage.finish) passage.finish(false);
      return;
    }
    if (passage.decision) passage.decision->waitingOn = passage.route[next - 1];
    auto step = [weak = weak_from_this(), passage = std::move(passage), index = next - 1]() mutable {
      if (auto self = weak.lock()) self->run(std::move(passage), index);
    };
    asio::post(*executor, std::move(step));
  }

  void run(Passage passage, std::size_t index) {
    TapCallback callback;
    bool listenOnly = false;
    {
      std::lock_guard lock(mutex);
      // The tap may have been disabled or ended while the event was on its way to it.
      if (const auto* tap = findTap(passage.route[index]); tap && wants(*tap, passage.event.type)) {
        callback = tap->callback;
        listenOnly = tap->listenOnly;
      }
    }
    if (callback) {
      auto answer = callback(passage.event.type, passage.event);
      if (!answer && !listenOnly) {
        if (passage.finish) passage.finish(true);
        return;
      }
      if (answer && !listenOnly) passage.event = std::move(*answer);
    }
    pass(std::move(passage), index + 1);
  }

  std::unique_ptr<X11InputLink> link;
  X11RawInput raw;
  double pinchScale = 1;  // event loop only

  std::mutex mutex;  // guards what follows
  std::vector<Tap> taps;  // the order events pass them
  TapID nextTap = 1;
  std::set<std::uint8_t> grabbed;
  std::uint32_t selected = 0;

  runtime::DelayedWork watchdog;  // the time limit of the press waiting now (one at a time: the pointer waits)
};

Result<std::unique_ptr<X11EventTaps>, X11OpenError> X11EventTaps::open(runtime::Env& env,
                                                                     std::optional<std::string> displayName) {
  auto core = openInputCore<Core>(env, std::move(displayName));
  if (!core) return tl::unexpected(core.error());
  return std::unique_ptr<X11EventTaps>(new X11EventTaps(std::move(*core)));
}

X11EventTaps::~X11EventTaps() {
  std::lock_guard lock(core_->mutex);
  core_->taps.clear();
  core_->syncInput();
}

std::optional<TapID> X11EventTaps::createTap(TapLocation, TapPlacement placement, TapOptions options,
                                             std::uint64_t eventMask, TapCallback callback) {
  const X11InputLink::TurnAfter turn(*core_->link);
  std::lock_guard lock(core_->mutex);
  if (!core_->canServe(eventMask)) return std::nullopt;
  std::vector<std::uint8_t> newButtons;
  for (const auto button : buttonsWanted(eventMask)) {
    if (!core_->grabbed.contains(button)) newButtons.push_back(button);
  }
  if (!newButtons.empty()) {
    if (!core_->grabButtons(newButtons)) return std::nullopt;
    if (core_->pointerHeldElsewhere()) {
      core_->ungrabButtons(newButtons);
      return std::nullopt;
    }
    core_->grabbed.insert(newButtons.begin(), newButtons.end());
  }
  Tap tap{.id = core_->nextTap++, .eventMask = eventMask, .listenOnly = options == TapOptions::listenOnly,
          .callback = std::move(callback), .executor = std::nullopt, .isEnabled = true};
  const TapID id = tap.id;
  auto at = placement == TapPlacement::headInsert ? core_->taps.begin() : core_->taps.end();
  core_->taps.insert(at, std::move(tap));
  core_->syncInput();
  return id;
}

void X11EventTaps::attachTap(TapID tap, runtime::Executor executor) {
  std::lock_guard lock(core_->mutex);
  if (auto* found = core_->findTap(tap)) found->executor = std::move(executor);
}

void X11EventTaps::detachTap(TapID tap) {
  std::lock_guard lock(core_->mutex);
  if (auto* found = core_->findTap(tap)) found->executor.reset();
}

void X11EventTaps::enableTap(TapID tap, bool enable) {
  const X11InputLink::TurnAfter turn(*core_->link);
  std::lock_guard lock(core_->mutex);
  auto* found = core_->findTap(tap);
  if (found == nullptr || found->isEnabled == enable) return;
  found->isEnabled = enable;
  core_->syncInput();
}

void X11EventTaps::invalidateTap(TapID tap) {
  const X11InputLink::TurnAfter turn(*core_->link);
  std::lock_guard lock(core_->mutex);
  if (std::erase_if(core_->taps, [&](const auto& entry) { return entry.id == tap; }) > 0) core_->syncInput();
}

}  // namespace zelvora::desktop::x11
