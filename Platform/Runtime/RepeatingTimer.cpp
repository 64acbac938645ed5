#include "Platform/Runtime/RepeatingTimer.hpp"

#include <asio/post.hpp>
#include <mutex>
#include <optional>

namespace zelvora::runtime {

struct RepeatingTimer::State : std::enable_shared_from_this<State> {
  State(Env& timerEnv, Executor tickQueue, Duration tickInterval, UniqueFunction<void()> tickWork)
      : env(timerEnv), queue(std::move(tickQueue)), interval(tickInterval), tick(std::move(tickWork)) {}

  Env& env;
  const Executor queue;
  const Duration interval;
  std::mutex mutex;
  std::uint64_t generation = 0;  // changes on every start() and stop()
  bool running = false;
  bool tickQueued = false;
  std::optional<TimerId> timer;
  // Touched only on `queue`.
  UniqueFunction<void()> tick;

  // Caller holds `mutex`.
  void armLocked(Instant deadline) {
    std::weak_ptr<State> weak = weak_from_this();
    const auto armedGeneration = generation;
    auto onDeadline = [weak, armedGeneration, deadline] {
      if (auto state = weak.lock()) state->fired(armedGeneration, deadline);
    };
    timer = env.startTimer(deadline, std::move(onDeadline));
  }

  void fired(std::uint64_t firedGeneration, Instant deadline) {
    std::lock_guard lock(mutex);
    if (!running || firedGeneration != generation) return;
    armLocked(deadline + interval);
    if (tickQueued) return;
    tickQueued = true;
    std::weak_ptr<State> weak = weak_from_this();
    asio::post(queue, [weak, firedGeneration] {
      if (auto state = weak.lock()) state->runTick(firedGeneration);
    });
  }

  void runTick(std::uint64_t tickGeneration) {
    {
      std::lock_guard lock(mutex);
      tickQueued = false;
      if (!running || tickGeneration != generation) return;
    }
    tick();
  }
};

RepeatingTimer::RepeatingTimer(Env& env, Executor queue, Duration interval, Duration leeway,
                               UniqueFunction<void()> tick)
    : leeway_(leeway), state_(std::make_shared<State>(env, std::move(queue), interval, std::move(tick))) {}

RepeatingTimer::~RepeatingTimer() { stop(); }

void RepeatingTimer::start() {
  std::lock_guard lock(state_->mutex);
  if (state_->running) return;
  state_->running = true;
  ++state_->generation;
  state_->armLocked(state_->env.now() + state_->interval);
}

void RepeatingTimer::stop() {
  std::optional<TimerId> timer;
  {
    std::lock_guard lock(state_->mutex);
    if (!state_->running) return;
    state_->running = false;
    ++state_->generation;
    timer = std::exchange(state_->timer, std::nullopt);
  }
  if (timer) state_->env.cancelTimer(*timer);
}

bool RepeatingTimer::isRunning() const {
  std::lock_guard lock(state_->mutex);
  return state_->running;
}

}  // namespace zelvora::runtime
