#include "PinSystem/CarbonHotkeyRegistry.hpp"

#include "Platform/Runtime/Task.hpp"

namespace zelvora {

namespace {

// One live hot key of the desktop; ending it unregisters the key and forgets its handler, once.
// Used only by the release work of its Registration.
class CarbonHotkeyRegistration {
 public:
  CarbonHotkeyRegistration(desktop::HotKeys& hotKeys, desktop::HotKeyRef ref, std::function<void()> onCancel)
      : hotKeys_(hotKeys), ref_(ref), onCancel_(std::move(onCancel)) {}
  CarbonHotkeyRegistration(const CarbonHotkeyRegistration&) = delete;
  CarbonHotkeyRegistration& operator=(const CarbonHotkeyRegistration&) = delete;
  ~CarbonHotkeyRegistration() { cancel(); }

  void cancel() {
    if (!ref_) return;
    // Nothing can be done about a refused unregistration.
    static_cast<void>(hotKeys_.unregisterHotKey(*std::exchange(ref_, std::nullopt)));
    if (onCancel_) std::exchange(onCancel_, nullptr)();
  }

 private:
  desktop::HotKeys& hotKeys_;
  std::optional<desktop::HotKeyRef> ref_;
  std::function<void()> onCancel_;
};

}  // namespace

std::uint32_t carbonModifiers(Hotkey::Modifiers modifiers) {
  std::uint32_t mask = 0;
  if (modifiers.contains(Hotkey::Modifiers::command)) mask |= desktop::HotKeyModifier::command;
  if (modifiers.contains(Hotkey::Modifiers::shift)) mask |= desktop::HotKeyModifier::shift;
  if (modifiers.contains(Hotkey::Modifiers::option)) mask |= desktop::HotKeyModifier::option;
  if (modifiers.contains(Hotkey::Modifiers::control)) mask |= desktop::HotKeyModifier::control;
  return mask;
}

std::shared_ptr<CarbonHotkeyRegistry> CarbonHotkeyRegistry::make(runtime::Env& env, desktop::HotKeys& hotKeys) {
  return std::shared_ptr<CarbonHotkeyRegistry>(new CarbonHotkeyRegistry(env, hotKeys));
}

CarbonHotkeyRegistry::~CarbonHotkeyRegistry() {
  if (eventHandler_) static_cast<void>(hotKeys_.removePressHandler(*eventHandler_));
}

void CarbonHotkeyRegistry::installEventHandlerIfNeeded() {
  std::lock_guard guard(lock_);
  if (eventHandler_) return;
  // The callback does not keep the registry alive: a press after it is gone is not ours.
  auto onPress = [weakSelf = weak_from_this()](const desktop::HotKeyPress& press) {
    auto self = weakSelf.lock();
    return self ? self->handlePress(press) : desktop::kEventNotHandled;
  };
  // A refusal leaves the handler absent; the next registration tries again.
  eventHandler_ = hotKeys_.installPressHandler(env_.mainActor(), std::move(onPress));
}

Result<RegistrationRef, HotkeyError> CarbonHotkeyRegistry::registerHotkey(Hotkey hotkey, HotkeyHandler onPress) {
  installEventHandlerIfNeeded();
  const std::uint32_t id = hotKeys_.takeHotKeyID();
  {
    std::lock_guard guard(lock_);
    handlers_[id] = Handler{std::move(onPress), {}, false};
  }
  const desktop::HotKeyRegistrationAnswer answer =
      hotKeys_.registerHotKey(hotkey.keyCode, carbonModifiers(hotkey.modifiers), {kHotkeySignature, id});
  if (answer.status != desktop::kHotKeyNoError || !answer.ref) {
    forget(id);
    if (answer.status == desktop::kHotKeyExists) return unexpected(HotkeyError{HotkeyError::Occupied{hotkey}});
    return unexpected(HotkeyError{HotkeyError::Unavailable{hotkey}});
  }

  auto onCancel = [registry = shared_from_this(), id] { registry->forget(id); };
  auto live = std::make_unique<CarbonHotkeyRegistration>(hotKeys_, *answer.ref, std::move(onCancel));
  // Unregistered in place: a caller that cancels and registers the same combination at once (the
  // Escape key of source hiding) finds it free. The desktop takes the call from any thread.
  auto release = [live = std::move(live)] { live->cancel(); };
  RegistrationRef registration = Registration::makeReleasingInPlace(std::move(release));
  std::lock_guard guard(lock_);
  if (auto entry = handlers_.find(id); entry != handlers_.end()) {
    entry->second.registration = registration;
    entry->second.hasRegistration = true;
  }
  return registration;
}

desktop::HotKeyStatus CarbonHotkeyRegistry::handlePress(const desktop::HotKeyPress& press) {
  if (!press.identifier || press.identifier->signature != kHotkeySignature) return desktop::kEventNotHandled;
  return fire(press.identifier->id) ? desktop::kHotKeyNoError : desktop::kEventNotHandled;
}

bool CarbonHotkeyRegistry::fire(std::uint32_t id) {
  HotkeyHandler onPress;
  std::weak_ptr<Registration> registration;
  bool hasRegistration = false;
  {
    std::lock_guard guard(lock_);
    auto entry = handlers_.find(id);
    if (entry == handlers_.end()) return false;
    onPress = entry->second.onPress;
    registration = entry->second.registration;
    hasRegistration = entry->second.hasRegistration;
  }
  const auto isLive = [registration, hasRegistration] {
    if (!hasRegistration) return true;
    auto live = registration.lock();
    return live && live->isActive();
  };
  // Cancelled while the press was on its way to this callback.
  if (!isLive()) return false;
  runtime::TaskBody runHandler = [onPress = std::move(onPress), isLive]() -> runtime::Async<void> {
    if (isLive()) onPress();
    co_return;
  };
  runtime::spawn(env_, env_.mainActor(), "hotkey press", std::move(runHandler));
  return true;
}

void CarbonHotkeyRegistry::forget(std::uint32_t id) {
  std::lock_guard guard(lock_);
  handlers_.erase(id);
}

}  // namespace zelvora
