// Fakes of the hotkey registry and the two interceptors. Registering succeeds unless the test
// prepares an error; the test then presses hotkeys or offers events, which reach the handlers on
// the main actor (once the environment runs), as the real ports deliver them, and only while the
// registration is active. Unregistering is counted, so a test sees that it happened exactly once.
// As the real registry does, the hotkey fake answers occupied for a combination that one of its
// registrations still holds, and a cancelled registration frees its combination before cancel()
// returns. Test thread, or any thread.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "PinCore/InputPorts.hpp"
#include "PinCore/testing/FakeOperation.hpp"
#include "Platform/Runtime/Env.hpp"

namespace zelvora::testing {

class FakeHotkeyRegistry final : public HotkeyRegistry {
 public:
  explicit FakeHotkeyRegistry(runtime::Env& env) : env_(&env), state_(std::make_shared<State>()) {}

  // Decides each registration: success by default (occupied while the combination is held), or
  // the error prepared here.
  FakeSyncOperation<Result<Done, HotkeyError>, Hotkey> onRegister{Result<Done, HotkeyError>()};

  Result<RegistrationRef, HotkeyError> registerHotkey(Hotkey hotkey, HotkeyHandler onPress) override;

  // Runs the handlers of the active registrations of this hotkey on the main actor.
  void press(const Hotkey& hotkey);
  // Registrations not yet cancelled.
  std::size_t activeCount() const;
  // Registrations whose unregistering has run.
  std::size_t unregisteredCount() const;

 private:
  struct Entry {
    Hotkey hotkey;
    HotkeyHandler handler;
    std::weak_ptr<Registration> registration;
    bool held = true;  // until its unregistering has run
  };
  struct State {
    mutable std::mutex mutex;
    std::vector<Entry> entries;
    std::size_t unregistered = 0;
  };

  runtime::Env* env_;
  std::shared_ptr<State> state_;
};

// Records the decisions of each offered event in decisions().
template <class Event>
class FakeInterception {
 public:
  using Handler = std::function<PointerDecision(const Event&)>;

  explicit FakeInterception(runtime::Env& env) : env_(&env), state_(std::make_shared<State>()) {}

  FakeSyncOperation<Result<Done, PointerInterceptionError>> onBegin{Result<Done, PointerInterceptionError>()};

  Result<RegistrationRef, PointerInterceptionError> begin(Handler handler);
  // Offers the event to the active handlers on the main actor.
  void offer(Event event);
  // The handlers' answers, in the order the events were handled.
  std::vector<PointerDecision> decisions() const;
  std::size_t activeCount() const;
  std::size_t endedCount() const;

 private:
  struct Entry {
    Handler handler;
    std::weak_ptr<Registration> registration;
  };
  struct State {
    mutable std::mutex mutex;
    std::vector<Entry> entries;
    std::vector<PointerDecision> decisions;
    std::size_t ended = 0;
  };

  runtime::Env* env_;
  std::shared_ptr<State> state_;
};

class FakePointerInterceptor final : public PointerInterceptor {
 public:
  explicit FakePointerInterceptor(runtime::Env& env) : interception(env) {}

  Result<RegistrationRef, PointerInterceptionError> begin(PointerHandler handler) override {
    return interception.begin(std::move(handler));
  }
  bool isSystemChrome(Point point) override { return onIsSystemChrome(point); }

  FakeInterception<PointerEvent> interception;
  FakeSyncOperation<bool, Point> onIsSystemChrome{false};
};

class FakeMagnifyInterceptor final : public MagnifyGestureInterceptor {
 public:
  explicit FakeMagnifyInterceptor(runtime::Env& env) : interception(env) {}

  Result<RegistrationRef, PointerInterceptionError> begin(MagnifyHandler handler) override {
    return interception.begin(std::move(handler));
  }

  FakeInterception<MagnifyGesture> interception;
};

extern template class FakeInterception<PointerEvent>;
extern template class FakeInterception<MagnifyGesture>;

}  // namespace zelvora::testing
