#include "PinCore/testing/FakeInputPorts.hpp"

#include <algorithm>

#include "Platform/Runtime/Task.hpp"

namespace zelvora::testing {

Result<RegistrationRef, HotkeyError> FakeHotkeyRegistry::registerHotkey(Hotkey hotkey, HotkeyHandler onPress) {
  if (auto decided = onRegister(hotkey); !decided) return unexpected(decided.error());
  std::lock_guard lock(state_->mutex);
  const bool occupied = std::any_of(state_->entries.begin(), state_->entries.end(),
                                    [&](const Entry& entry) { return entry.held && entry.hotkey == hotkey; });
  if (occupied) return unexpected(HotkeyError{HotkeyError::Occupied{hotkey}});
  const std::size_t index = state_->entries.size();
  auto unregister = [state = state_, index] {
    std::lock_guard unregisterLock(state->mutex);
    state->entries[index].held = false;
    ++state->unregistered;
  };
  RegistrationRef registration = Registration::makeReleasingInPlace(std::move(unregister));
  state_->entries.push_back(Entry{hotkey, std::move(onPress), registration});
  return registration;
}

void FakeHotkeyRegistry::press(const Hotkey& hotkey) {
  std::lock_guard lock(state_->mutex);
  for (const Entry& entry : state_->entries) {
    if (!(entry.hotkey == hotkey)) continue;
    runtime::TaskBody deliver = [registration = entry.registration, handler = entry.handler]() -> runtime::Async<void> {
      // Checked on delivery: a press that raced a cancel reaches no handler.
      if (auto live = registration.lock(); live && live->isActive()) handler();
      co_return;
    };
    runtime::spawn(*env_, env_->mainActor(), "fake hotkey press", std::move(deliver));
  }
}

std::size_t FakeHotkeyRegistry::activeCount() const {
  std::vector<std::weak_ptr<Registration>> registrations;
  {
    std::lock_guard lock(state_->mutex);
    for (const Entry& entry : state_->entries) registrations.push_back(entry.registration);
  }
  // Looked at outside the lock: letting go of the last holder here unregisters, which takes it.
  std::size_t count = 0;
  for (const auto& registration : registrations) {
    if (auto live = registration.lock(); live && live->isActive()) ++count;
  }
  return count;
}

std::size_t FakeHotkeyRegistry::unregisteredCount() const {
  std::lock_guard lock(state_->mutex);
  return state_->unregistered;
}

template <class Event>
Result<RegistrationRef, PointerInterceptionError> FakeInterception<Event>::begin(Handler handler) {
  if (auto decided = onBegin(); !decided) return unexpected(decided.error());
  auto end = [state = state_] {
    std::lock_guard lock(state->mutex);
    ++state->ended;
  };
  RegistrationRef registration = Registration::make(*env_, env_->mainActor(), "fake interception end", end);
  std::lock_guard lock(state_->mutex);
  state_->entries.push_back(Entry{std::move(handler), registration});
  return registration;
}

template <class Event>
void FakeInterception<Event>::offer(Event event) {
  std::lock_guard lock(state_->mutex);
  for (const Entry& entry : state_->entries) {
    runtime::TaskBody deliver = [state = state_, registration = entry.registration, handler = entry.handler,
                                 event]() -> runtime::Async<void> {
      if (auto live = registration.lock(); live && live->isActive()) {
        const PointerDecision decision = handler(event);
        std::lock_guard stateLock(state->mutex);
        state->decisions.push_back(decision);
      }
      co_return;
    };
    runtime::spawn(*env_, env_->mainActor(), "fake interception event", std::move(deliver));
  }
}

template <class Event>
std::vector<PointerDecision> FakeInterception<Event>::decisions() const {
  std::lock_guard lock(state_->mutex);
  return state_->decisions;
}

template <class Event>
std::size_t FakeInterception<Event>::activeCount() const {
  std::lock_guard lock(state_->mutex);
  std::size_t count = 0;
  for (const Entry& entry : state_->entries) {
    if (auto live = entry.registration.lock(); live && live->isActive()) ++count;
  }
  return count;
}

template <class Event>
std::size_t FakeInterception<Event>::endedCount() const {
  std::lock_guard lock(state_->mutex);
  return state_->ended;
}

template class FakeInterception<PointerEvent>;
template class FakeInterception<MagnifyGesture>;

}  // namespace zelvora::testing
