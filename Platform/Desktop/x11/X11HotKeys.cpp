#include "Platform/Desktop/x11/X11HotKeys.hpp"

#define XK_MISCELLANY
#include <X11/keysymdef.h>
#include <xcb/xcb_keysyms.h>
// xkb.h names a field `explicit`, which C++ reserves.
#define explicit xkbExplicit
#include <xcb/xkb.h>
#undef explicit

#include <algorithm>
#include <asio/post.hpp>
#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <vector>

#include "Platform/Desktop/x11/X11InputLink.hpp"
#include "Platform/Desktop/x11/X11InputTables.hpp"
#include "Platform/Runtime/DelayedWork.hpp"

namespace zelvora::desktop::x11 {

namespace {

constexpr std::uint8_t kBadAccess = 10;

struct KeySymbolsFree {
  void operator()(xcb_key_symbols_t* symbols) const { xcb_key_symbols_free(symbols); }
};

struct PressHandler {
  PressHandlerRef ref = 0;
  runtime::Executor executor;
  HotKeyPressCallback callback;
};

struct KeyGrab {
  xcb_keycode_t key = 0;
  std::uint16_t modifiers = 0;  // without locks
  std::vector<std::uint16_t> forms;
  HotKeyIdentifier identifier;
};

// One press on its way through the press callbacks; the keyboard waits until it is decided, by
// a callback or by the time limit, whichever comes first.
struct WaitingPress {
  xcb_keycode_t key = 0;
  xcb_timestamp_t time = XCB_CURRENT_TIME;
  HotKeyIdentifier identifier;
  std::vector<PressHandlerRef> route;  // newest first
  std::shared_ptr<std::atomic<bool>> isDecided = std::make_shared<std::atomic<bool>>(false);
};

}  // namespace

struct X11HotKeys::Core : X11InputReader, std::enable_shared_from_this<Core> {
  Core(runtime::Env& env, std::unique_ptr<X11InputLink> opened)
      : link(std::move(opened)),
        symbols(xcb_key_symbols_alloc(link->raw())),
        watchdog(env, env.makeSerial("zelvora.x11.hotkeys.watchdog")) {
    askForDetectableRepeats();
  }

  // Without it a held key repeats as releases and presses, and each repeat would fire the hot key
  // again; with it, repeats are presses alone, which the held keys below take quietly.
  void askForDetectableRepeats() {
    const auto& connection = link->connection();
    if (!connection.hasExtension(&xcb_xkb_id)) return;
    const auto version = connection.reply(xcb_xkb_use_extension_reply, xcb_xkb_use_extension(link->raw(), 1, 0));
    if (!version || version->supported == 0) return;
    const auto flag = XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT;
    std::free(xcb_xkb_per_client_flags_reply(
        link->raw(), xcb_xkb_per_client_flags(link->raw(), XCB_XKB_ID_USE_CORE_KBD, flag, flag, 0, 0, 0), nullptr));
  }

  // The modifier NumLock sets on the current keymap.
  std::optional<std::uint16_t> numLockMask() {
    const auto mapping = link->connection().reply(xcb_get_modifier_mapping_reply, xcb_get_modifier_mapping(link->raw()));
    if (!mapping) return std::nullopt;
    const xcb_keycode_t* keys = xcb_get_modifier_mapping_keycodes(mapping.get());
    const int perModifier = mapping->keycodes_per_modifier;
    for (int modifier = 0; modifier < 8; ++modifier) {
      for (int slot = 0; slot < perModifier; ++slot) {
        const xcb_keycode_t key = keys[modifier * perModifier + slot];
        if (key != 0 && xcb_key_symbols_get_keysym(symbols.get(), key, 0) == XK_Num_Lock) {
          return static_cast<std::uint16_t>(1 << modifier);
        }
      }
    }
    return std::nullopt;
  }

  std::optional<xcb_keycode_t> keyFor(std::uint32_t keyCode) {
    const auto keysym = keysymForKeyCode(keyCode);
    if (!keysym) return std::nullopt;
    std::unique_ptr<xcb_keycode_t, FreeWithFree> keys(xcb_key_symbols_get_keycode(symbols.get(), *keysym));
    if (!keys || keys.get()[0] == XCB_NO_SYMBOL) return std::nullopt;
    return keys.get()[0];
  }

  // Grabs every form; on a refusal none stays grabbed. The status of the refusal, if any.
  HotKeyStatus grab(const KeyGrab& wanted) {
    std::vector<xcb_void_cookie_t> cookies;
    for (const auto form : wanted.forms) {
      cookies.push_back(xcb_grab_key_checked(link->raw(), 1, link->root(), form, wanted.key, XCB_GRAB_MODE_ASYNC,
                                             XCB_GRAB_MODE_SYNC));
    }
    HotKeyStatus status = kHotKeyNoError;
    for (const auto cookie : cookies) {
      XPtr<xcb_generic_error_t> error{xcb_request_check(link->raw(), cookie)};
      if (!error && !link->connection().hasFailed()) continue;
      if (status == kHotKeyNoError) status = error && error->error_code == kBadAccess ? kHotKeyExists : kHotKeyParameterError;
    }
    if (status != kHotKeyNoError) ungrab(wanted);
    return status;
  }

  void ungrab(const KeyGrab& grabbed) {
    for (const auto form : grabbed.forms) xcb_ungrab_key(link->raw(), grabbed.key, link->root(), form);
    // Free for other clients once this returns.
    link->connection().roundTrip();
  }

  // --- Presses (event loop) ---

  void handle(const xcb_generic_event_t& event) override {
    const auto type = event.response_type & 0x7F;
    if (type == XCB_KEY_RELEASE) {
      std::lock_guard lock(mutex);
      held.erase(reinterpret_cast<const xcb_key_release_event_t&>(event).detail);
    } else if (type == XCB_KEY_PRESS) {
      press(reinterpret_cast<const xcb_key_press_event_t&>(event));
    }
  }

  void press(const xcb_key_press_event_t& event) {
    WaitingPress waiting{event.detail, event.time, {}, {}};
    {
      std::lock_guard lock(mutex);
      // A held key repeats while the grab it started is ours: its repeats are that press's.
      if (held.contains(event.detail)) {
        release(waiting, XCB_ALLOW_ASYNC_KEYBOARD);
        return;
      }
      const std::uint16_t modifiers = comparedModifiers(event.state);
      auto found = std::find_if(grabs.begin(), grabs.end(), [&](const auto& entry) {
        return entry.second.key == event.detail && entry.second.modifiers == modifiers;
      });
      if (found != grabs.end()) {
        waiting.identifier = found->second.identifier;
        for (auto handler = handlers.rbegin(); handler != handlers.rend(); ++handler) waiting.route.push_back(handler->ref);
      }
    }
    if (!waiting.route.empty()) {
      auto timeUp = [weak = weak_from_this(), waiting] {
        if (auto self = weak.lock()) self->release(waiting, XCB_ALLOW_REPLAY_KEYBOARD);
      };
      watchdog.schedule(kInputDecisionLimit, std::move(timeUp));
    }
    offer(std::move(waiting), 0);
  }

  // Offers the press to the route's handlers from `next` on, each on its own executor.
  void offer(WaitingPress waiting, std::size_t next) {
    if (*waiting.isDecided) return;
    std::optional<runtime::Executor> executor;
    {
      std::lock_guard lock(mutex);
      for (; next < waiting.route.size() && !executor; ++next) {
        if (const auto* handler = findHandler(waiting.route[next])) executor = handler->executor;
      }
    }
    if (!executor) {
      release(waiting, XCB_ALLOW_REPLAY_KEYBOARD);
      return;
    }
    auto step = [weak = weak_from_this(), waiting = std::move(waiting), index = next - 1]() mutable {
      if (auto self = weak.lock()) self->ask(std::move(waiting), index);
    };
    asio::post(*executor, std::move(step));
  }

  void ask(WaitingPress waiting, std::size_t index) {
    HotKeyPressCallback callback;
    {
      std::lock_guard lock(mutex);
      if (const auto* handler = findHandler(waiting.route[index])) callback = handler->callback;
    }
    // A handler removed while the press was on its way is skipped.
    if (callback && callback(HotKeyPress{waiting.identifier}) == kHotKeyNoError) {
      std::lock_guard lock(mutex);
      if (release(waiting, XCB_ALLOW_ASYNC_KEYBOARD)) held.insert(waiting.key);
      return;
    }
    offer(std::move(waiting), index + 1);
  }

  // Lets the keyboard go on: the press taken (async) or handed on to the focus (replay). False
  // when it was decided already.
  bool release(const WaitingPress& waiting, std::uint8_t mode) {
    if (waiting.isDecided->exchange(true)) return false;
    const X11InputLink::TurnAfter turn(*link);
    watchdog.cancel();
    xcb_allow_events(link->raw(), mode, waiting.time);
    link->connection().flush();
    return true;
  }

  const PressHandler* findHandler(PressHandlerRef ref) const {
    auto found = std::find_if(handlers.begin(), handlers.end(), [&](const auto& handler) { return handler.ref == ref; });
    return found == handlers.end() ? nullptr : &*found;
  }

  std::unique_ptr<X11InputLink> link;
  std::unique_ptr<xcb_key_symbols_t, KeySymbolsFree> symbols;

  std::mutex mutex;  // guards what follows, and the key symbols
  std::vector<PressHandler> handlers;  // in the order installed
  std::map<HotKeyRef, KeyGrab> grabs;
  std::set<xcb_keycode_t> held;  // keys whose press we took and whose release has not come
  PressHandlerRef nextHandler = 1;
  HotKeyRef nextHotKey = 1;
  std::uint32_t nextID = 1;

  runtime::DelayedWork watchdog;  // the time limit of the press waiting now (one at a time: the keyboard waits)
};

Result<std::unique_ptr<X11HotKeys>, X11OpenError> X11HotKeys::open(runtime::Env& env,
                                                                 std::optional<std::string> displayName) {
  auto core = openInputCore<Core>(env, std::move(displayName));
  if (!core) return tl::unexpected(core.error());
  return std::unique_ptr<X11HotKeys>(new X11HotKeys(std::move(*core)));
}

X11HotKeys::~X11HotKeys() {
  std::lock_guard lock(core_->mutex);
  for (const auto& [ref, grabbed] : core_->grabs) core_->ungrab(grabbed);
  core_->grabs.clear();
}

std::optional<PressHandlerRef> X11HotKeys::installPressHandler(runtime::Executor executor, HotKeyPressCallback callback) {
  std::lock_guard lock(core_->mutex);
  const PressHandlerRef ref = core_->nextHandler++;
  core_->handlers.push_back({ref, std::move(executor), std::move(callback)});
  return ref;
}

HotKeyStatus X11HotKeys::removePressHandler(PressHandlerRef handler) {
  std::lock_guard lock(core_->mutex);
  const auto removed = std::erase_if(core_->handlers, [&](const auto& entry) { return entry.ref == handler; });
  return removed == 0 ? kEventNotHandled : kHotKeyNoError;
}

HotKeyRegistrationAnswer X11HotKeys::registerHotKey(std::uint32_t keyCode, std::uint32_t modifiers,
                                                    HotKeyIdentifier identifier) {
  const X11InputLink::TurnAfter turn(*core_->link);
  std::lock_guard lock(core_->mutex);
  const auto key = core_->keyFor(keyCode);
  if (!key) return {.status = kHotKeyParameterError, .ref = std::nullopt};
  KeyGrab wanted{.key = *key, .modifiers = xModifiersFor(modifiers), .forms = {}, .identifier = identifier};
  const bool ours = std::any_of(core_->grabs.begin(), core_->grabs.end(), [&](const auto& entry) {
    return entry.second.key == wanted.key && entry.second.modifiers == wanted.modifiers;
  });
  if (ours) return {.status = kHotKeyExists, .ref = std::nullopt};
  wanted.forms = lockVariants(wanted.modifiers, core_->numLockMask());
  const HotKeyStatus status = core_->grab(wanted);
  if (status != kHotKeyNoError) return {.status = status, .ref = std::nullopt};
  const HotKeyRef ref = core_->nextHotKey++;
  core_->grabs.emplace(ref, std::move(wanted));
  return {.status = kHotKeyNoError, .ref = ref};
}

HotKeyStatus X11HotKeys::unregisterHotKey(HotKeyRef hotKey) {
  const X11InputLink::TurnAfter turn(*core_->link);
  std::lock_guard lock(core_->mutex);
  auto found = core_->grabs.find(hotKey);
  if (found == core_->grabs.end()) return kEventNotHandled;
  core_->ungrab(found->second);
  core_->grabs.erase(found);
  return kHotKeyNoError;
}

std::uint32_t X11HotKeys::takeHotKeyID() {
  std::lock_guard lock(core_->mutex);
  const std::uint32_t id = core_->nextID;
  core_->nextID = id == UINT32_MAX ? 1 : id + 1;
  return id;
}

}  // namespace zelvora::desktop::x11
