#include "PinEngine/RetryingWriter.hpp"

#include <chrono>
#include <optional>
#include <utility>

#include "Platform/Runtime/Sleep.hpp"
#include "Platform/Runtime/Task.hpp"

namespace zelvora {

struct RetryingWriter::State {
  std::optional<runtime::TaskHandle> task;
  std::uint64_t loop = 0;  // names the loop in `task`
};

std::vector<runtime::Duration> RetryingWriter::archiveDelays() {
  using namespace std::chrono_literals;
  return {1s, 3s, 10s};
}

RetryingWriter::RetryingWriter(runtime::Env& env, std::string taskLabel, std::vector<runtime::Duration> delays)
    : env_(env), taskLabel_(std::move(taskLabel)), delays_(std::move(delays)), state_(std::make_shared<State>()) {}

RetryingWriter::~RetryingWriter() { stop(); }

void RetryingWriter::start(Attempt attempt) {
  if (state_->task) return;
  const std::uint64_t loop = ++state_->loop;
  std::weak_ptr<State> weak = state_;
  auto body = [weak, loop, delays = delays_, attempt = std::move(attempt), &env = env_]() -> runtime::Async<void> {
    for (const runtime::Duration delay : delays) {
      const runtime::Instant deadline = env.now() + delay;
      const auto slept = co_await runtime::sleepUntil(env, deadline);
      // Held across the attempt, which may drop the writer's owner.
      std::shared_ptr<State> state = weak.lock();
      if (!state || slept == runtime::SleepResult::cancelled) co_return;
      if (attempt()) break;
    }
    // A loop stopped meanwhile leaves a newer loop's handle alone.
    if (auto state = weak.lock(); state && state->loop == loop) state->task.reset();
  };
  state_->task = runtime::spawn(env_, env_.mainActor(), taskLabel_, std::move(body));
}

void RetryingWriter::stop() {
  if (state_->task) state_->task->cancel();
  state_->task.reset();
}

bool RetryingWriter::isRunning() const { return state_->task.has_value(); }

}  // namespace zelvora
