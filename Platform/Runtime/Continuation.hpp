// Continuation<T>: resumes a suspended task once, from any thread, with a value. The waiting task
// gets Result<T, WaitError>: the value, `cancelled` when its task is cancelled first (or already
// was), or `broken` when the continuation is destroyed without being resumed, so a waiter never
// hangs on a completion that was dropped. Move-only; any thread may resume or destroy it.
//
//   auto store = [this](Continuation<Reply> c) { pending_.push_back(std::move(c)); };
//   Result<Reply, WaitError> reply = co_await suspend<Reply>(std::move(store));
#pragma once

#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include "Platform/Base/Result.hpp"
#include "Platform/Runtime/Executor.hpp"
#include "Platform/Runtime/UniqueFunction.hpp"

namespace zelvora::runtime {

enum class WaitError { cancelled, broken, timedOut };

namespace detail {

enum class Wake { resumed, cancelled, broken, timedOut };

struct WaitState;

// The untyped, resume-once half of a continuation: the first wake wins, later ones are ignored.
class WakeHandle {
 public:
  WakeHandle() = default;
  explicit WakeHandle(std::shared_ptr<WaitState> state);
  WakeHandle(WakeHandle&&) noexcept = default;
  WakeHandle& operator=(WakeHandle&& other) noexcept;
  ~WakeHandle();

  // True if this call woke the waiter; false if it was already woken (resumed or cancelled).
  // `beforeResume` runs only when this call wins, before the waiter can run.
  bool tryWake(Wake wake, UniqueFunction<void()> beforeResume = nullptr);
  // True once the waiter was woken by anyone.
  bool isDone() const;
  bool isValid() const { return state_ != nullptr; }

 private:
  std::shared_ptr<WaitState> state_;
};

// Suspends the calling task and hands `registrar` the handle that wakes it. Returns at once with
// `cancelled` when the task is already cancelled; wakes with `cancelled` when it is cancelled
// while waiting.
Async<Wake> suspendUntilWoken(UniqueFunction<void(WakeHandle)> registrar);

}  // namespace detail

template <class T>
class Continuation {
 public:
  Continuation() = default;
  Continuation(std::shared_ptr<std::optional<T>> slot, detail::WakeHandle wake)
      : slot_(std::move(slot)), wake_(std::move(wake)) {}

  // Resumes the waiter with `value`; false (and the value dropped) when it was already woken.
  bool resume(T value) { return tryResume(value); }
  // Resumes the waiter with `value`, moving it only when this call wins; otherwise `value` is
  // left for the caller to keep.
  bool tryResume(T& value) {
    auto slot = slot_;
    UniqueFunction<void()> store = [&value, slot] { slot->emplace(std::move(value)); };
    return wake_.tryWake(detail::Wake::resumed, std::move(store));
  }
  // Wakes the waiter with a time-out instead of a value.
  bool timeOut() { return wake_.tryWake(detail::Wake::timedOut); }
  bool isDone() const { return wake_.isDone(); }
  bool isValid() const { return wake_.isValid(); }

 private:
  std::shared_ptr<std::optional<T>> slot_;
  detail::WakeHandle wake_;
};

template <>
class Continuation<void> {
 public:
  Continuation() = default;
  explicit Continuation(detail::WakeHandle wake) : wake_(std::move(wake)) {}

  bool resume() { return wake_.tryWake(detail::Wake::resumed); }
  bool timeOut() { return wake_.tryWake(detail::Wake::timedOut); }
  bool isDone() const { return wake_.isDone(); }
  bool isValid() const { return wake_.isValid(); }

 private:
  detail::WakeHandle wake_;
};

namespace detail {
inline WaitError waitErrorFor(Wake wake) {
  switch (wake) {
    case Wake::cancelled: return WaitError::cancelled;
    case Wake::timedOut: return WaitError::timedOut;
    default: return WaitError::broken;
  }
}
}  // namespace detail

// Suspends the calling task until the continuation given to `registrar` is resumed. `registrar`
// runs on the task's executor, after the task has suspended.
template <class T>
Async<Result<T, WaitError>> suspend(UniqueFunction<void(Continuation<T>)> registrar) {
  if constexpr (std::is_void_v<T>) {
    UniqueFunction<void(detail::WakeHandle)> core = [registrar = std::move(registrar)](detail::WakeHandle wake) mutable {
      registrar(Continuation<void>(std::move(wake)));
    };
    const auto wake = co_await detail::suspendUntilWoken(std::move(core));
    if (wake == detail::Wake::resumed) co_return Result<void, WaitError>();
    co_return make_unexpected(detail::waitErrorFor(wake));
  } else {
    auto slot = std::make_shared<std::optional<T>>();
    UniqueFunction<void(detail::WakeHandle)> core = [slot, registrar = std::move(registrar)](detail::WakeHandle wake) mutable {
      registrar(Continuation<T>(slot, std::move(wake)));
    };
    const auto wake = co_await detail::suspendUntilWoken(std::move(core));
    if (wake == detail::Wake::resumed) co_return std::move(**slot);
    co_return make_unexpected(detail::waitErrorFor(wake));
  }
}

}  // namespace zelvora::runtime
