#include "Platform/Runtime/SystemTimers.hpp"

#include <asio/basic_waitable_timer.hpp>
#include <asio/post.hpp>
#include <asio/strand.hpp>
#include <map>
#include <mutex>

#include "Platform/Runtime/SystemClocks.hpp"

namespace zelvora::runtime {

namespace {

struct BootClock {
  using duration = Duration;
  using rep = duration::rep;
  using period = duration::period;
  using time_point = std::chrono::time_point<BootClock, duration>;
  [[maybe_unused]] static constexpr bool is_steady = true;  // part of the clock interface
  static time_point now() noexcept { return time_point(systemContinuousNow().time_since_epoch()); }
};

// asio waits with the reactor's own clock, which stops during suspend; never wait long on it.
struct SlicedWait {
  static constexpr Duration kLongestSlice = std::chrono::seconds(1);
  static Duration to_wait_duration(const Duration& remaining) { return std::min(remaining, kLongestSlice); }
  static Duration to_wait_duration(const BootClock::time_point& deadline) {
    return to_wait_duration(deadline - BootClock::now());
  }
};

using BootTimer = asio::basic_waitable_timer<BootClock, SlicedWait>;

}  // namespace

struct SystemTimers::State : std::enable_shared_from_this<State> {
  explicit State(Executor io) : strand(asio::make_strand(io)) {}

  Executor strand;  // owns every asio timer object
  std::mutex mutex;
  TimerId nextId = 1;
  std::map<TimerId, UniqueFunction<void()>> callbacks;
  std::map<TimerId, std::unique_ptr<BootTimer>> timers;  // on `strand` only

  UniqueFunction<void()> take(TimerId id) {
    std::lock_guard lock(mutex);
    auto found = callbacks.find(id);
    if (found == callbacks.end()) return nullptr;
    auto callback = std::move(found->second);
    callbacks.erase(found);
    return callback;
  }
};

SystemTimers::SystemTimers(Executor io) : state_(std::make_shared<State>(std::move(io))) {}

SystemTimers::~SystemTimers() { clear(); }

TimerId SystemTimers::start(Instant deadline, UniqueFunction<void()> onDeadline) {
  TimerId id = 0;
  {
    std::lock_guard lock(state_->mutex);
    id = state_->nextId++;
    state_->callbacks.emplace(id, std::move(onDeadline));
  }
  std::weak_ptr<State> weak = state_;
  asio::post(state_->strand, [weak, id, deadline] {
    auto state = weak.lock();
    if (!state) return;
    auto timer = std::make_unique<BootTimer>(state->strand, BootClock::time_point(deadline.time_since_epoch()));
    timer->async_wait([weak, id](const std::error_code&) {
      auto live = weak.lock();
      if (!live) return;
      live->timers.erase(id);
      if (auto callback = live->take(id)) callback();
    });
    state->timers.emplace(id, std::move(timer));
  });
  return id;
}

void SystemTimers::cancel(TimerId timer) {
  auto dropped = state_->take(timer);
  if (!dropped) return;
  std::weak_ptr<State> weak = state_;
  asio::post(state_->strand, [weak, timer] {
    auto state = weak.lock();
    if (!state) return;
    if (auto found = state->timers.find(timer); found != state->timers.end()) found->second->cancel();
  });
}

void SystemTimers::clear() {
  std::map<TimerId, UniqueFunction<void()>> dropped;
  std::lock_guard lock(state_->mutex);
  dropped.swap(state_->callbacks);
}

}  // namespace zelvora::runtime
