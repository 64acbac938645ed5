// Channel<T>: values handed from senders to readers in order. Two kinds:
//   Channel<T>::unbounded()   keeps every value until it is read,
//   Channel<T>::newestOnly()  keeps only the latest unread value (a reader that was busy gets
//                             the newest state, not a backlog).
// A closed channel refuses new values but still delivers what it holds, then reports `closed`.
// A reader checks its task's cancellation before it waits and wakes when cancelled. Copies share
// one channel. Waiting does not keep the channel alive: when the last copy goes, waiting readers
// see `closed`; a reader loop that holds a copy itself needs close() to end. Any thread.
#pragma once

#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "Platform/Base/Result.hpp"
#include "Platform/Runtime/Continuation.hpp"
#include "Platform/Runtime/Executor.hpp"
#include "Platform/Runtime/Task.hpp"

namespace zelvora::runtime {

enum class ReceiveError { closed, cancelled };

template <class T>
class Channel {
 public:
  static Channel unbounded() { return Channel(false); }
  static Channel newestOnly() { return Channel(true); }

  // Queues `value` (or replaces the held one, newest-only); false once the channel is closed.
  bool send(T value) const {
    std::lock_guard lock(state_->mutex);
    if (state_->closed) return false;
    while (!state_->readers.empty()) {
      auto reader = std::move(state_->readers.front());
      state_->readers.pop_front();
      if (reader.tryResume(value)) return true;
    }
    if (state_->newestOnly) state_->buffer.clear();
    state_->buffer.push_back(std::move(value));
    return true;
  }

  // No more values; readers still get what is held, then `closed`.
  void close() const {
    std::deque<Continuation<T>> readers;
    {
      std::lock_guard lock(state_->mutex);
      state_->closed = true;
      readers.swap(state_->readers);
    }
    // Dropping them wakes each waiting reader as broken, which it reports as `closed`.
  }

  bool isClosed() const {
    std::lock_guard lock(state_->mutex);
    return state_->closed;
  }

  // The next value, waiting for one if need be. Call from a task.
  Async<Result<T, ReceiveError>> next() const { return receive(std::weak_ptr<State>(state_)); }

 private:
  struct State {
    std::mutex mutex;
    std::deque<T> buffer;
    std::deque<Continuation<T>> readers;
    bool closed = false;
    bool newestOnly = false;
  };

  explicit Channel(bool newestOnly) : state_(std::make_shared<State>()) { state_->newestOnly = newestOnly; }

  enum class Take { value, empty, closed };

  static Take take(State& state, std::optional<T>& out) {
    std::lock_guard lock(state.mutex);
    if (!state.buffer.empty()) {
      out.emplace(std::move(state.buffer.front()));
      state.buffer.pop_front();
      return Take::value;
    }
    return state.closed ? Take::closed : Take::empty;
  }

  // Holds the channel only weakly while waiting, so that a channel nobody can send on any more
  // ends its readers instead of keeping them forever.
  static Async<Result<T, ReceiveError>> receive(std::weak_ptr<State> weak) {
    if (co_await isCancelled()) co_return make_unexpected(ReceiveError::cancelled);
    std::optional<T> value;
    if (auto state = weak.lock()) {
      const auto taken = take(*state, value);
      if (taken == Take::value) co_return std::move(*value);
      if (taken == Take::closed) co_return make_unexpected(ReceiveError::closed);
    } else {
      co_return make_unexpected(ReceiveError::closed);
    }
    UniqueFunction<void(Continuation<T>)> wait = [weak](Continuation<T> reader) {
      auto state = weak.lock();
      if (!state) return;
      std::lock_guard lock(state->mutex);
      if (!state->buffer.empty()) {
        if (reader.tryResume(state->buffer.front())) state->buffer.pop_front();
      } else if (!state->closed) {
        state->readers.push_back(std::move(reader));
      }
    };
    auto received = co_await suspend<T>(std::move(wait));
    if (received) co_return std::move(*received);
    if (received.error() == WaitError::cancelled) co_return make_unexpected(ReceiveError::cancelled);
    co_return make_unexpected(ReceiveError::closed);
  }

  std::shared_ptr<State> state_;
};

}  // namespace zelvora::runtime
