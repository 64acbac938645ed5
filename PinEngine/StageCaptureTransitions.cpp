#include "PinEngine/StageCaptureTransitions.hpp"

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "PinEngine/HidingLogText.hpp"
#include "Platform/Runtime/Task.hpp"

// g++ 12 takes asio's recycling allocator of these coroutines' frames for a mismatched delete; the
// frames are allocated and freed by the same awaitable_frame_base operators.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace zelvora {

namespace {

runtime::Async<void> waitUntilDone(runtime::SharedResult<bool> done) { (void)co_await done.value(); }

runtime::Async<bool> waitAtMost(runtime::SharedResult<bool> done, runtime::Env* env, runtime::Duration limit) {
  const auto outcome = co_await done.valueWithin(*env, limit);
  co_return outcome.has_value();
}

}  // namespace

runtime::Async<void> StageCaptureTransitions::Pending::finished() const { return waitUntilDone(done_); }

runtime::Async<bool> StageCaptureTransitions::Pending::finishedWithin(runtime::Env& env, runtime::Duration limit) const {
  return waitAtMost(done_, &env, limit);
}

struct StageCaptureTransitions::State {
  enum class Notice { enter, leave };

  struct Transition {
    int token = 0;
    Notice notice = Notice::enter;
    Pending task;
  };

  State(runtime::Env& environment, std::shared_ptr<OffstageCaptureControl> control, runtime::Duration limit,
        EngineLog engineLog)
      : env(environment), captureControl(std::move(control)), enterWaitLimit(limit), log(std::move(engineLog)) {}

  runtime::Env& env;
  const std::shared_ptr<OffstageCaptureControl> captureControl;
  const runtime::Duration enterWaitLimit;
  const EngineLog log;

  mutable std::mutex lock;
  std::set<std::uint32_t> announcedOnStage;
  std::map<std::uint32_t, Transition> transitions;
  int nextToken = 0;
  std::map<int, Pending> runningEnters;
  std::set<int> overtakenEnters;

  // Chains one notice after the window's previous one. The caller holds `lock`.
  Pending enqueueLocked(const std::shared_ptr<State>& self, std::uint32_t windowID, Notice notice) {
    std::optional<Transition> previous;
    if (auto found = transitions.find(windowID); found != transitions.end()) previous = found->second;
    const int token = ++nextToken;
    Pending task;
    spawn(env, env.concurrent(), notice == Notice::enter ? "stage enter notice" : "stage leave notice",
          runNotice(self, previous, notice, windowID, token, task));
    transitions[windowID] = Transition{token, notice, task};
    if (notice == Notice::enter) runningEnters[token] = task;
    return task;
  }

  static runtime::Async<void> runNotice(std::shared_ptr<State> self, std::optional<Transition> previous, Notice notice,
                                        std::uint32_t windowID, int token, Pending task) {
    if (previous) {
      if (notice == Notice::enter) {
        co_await previous->task.finished();
      } else {
        const bool inTime = co_await previous->task.finishedWithin(self->env, self->enterWaitLimit);
        if (!inTime) self->previousTransitionTimedOut(windowID, *previous);
      }
    }
    if (notice == Notice::enter) {
      co_await self->captureControl->sourceDidEnterStage(windowID);
    } else {
      co_await self->captureControl->sourceWillLeaveStage(windowID);
    }
    self->finished(self, windowID, token, notice);
    task.markFinished();
  }

  static runtime::Async<void> runWait(runtime::Env* env, Pending previous, runtime::Duration limit, Pending task) {
    (void)co_await previous.finishedWithin(*env, limit);
    task.markFinished();
  }

  void previousTransitionTimedOut(std::uint32_t windowID, const Transition& previous) {
    std::lock_guard guard(lock);
    log.error(logCategory, "窗口 " + std::to_string(windowID) + " 的上一条进出通知 " +
                               hidinglog::seconds(enterWaitLimit) + " 内没返回，不再等它，先通知离开");
    if (previous.notice == Notice::enter && runningEnters.contains(previous.token)) {
      overtakenEnters.insert(previous.token);
    }
  }

  void finished(const std::shared_ptr<State>& self, std::uint32_t windowID, int token, Notice notice) {
    std::lock_guard guard(lock);
    if (auto found = transitions.find(windowID); found != transitions.end() && found->second.token == token) {
      transitions.erase(found);
    }
    if (notice != Notice::enter) return;
    runningEnters.erase(token);
    const bool wasOvertaken = overtakenEnters.erase(token) > 0;
    if (wasOvertaken && !announcedOnStage.contains(windowID) && captureControl) {
      log.log(foundation::LogLevel::notice, logCategory,
              "窗口 " + std::to_string(windowID) + " 迟到的进入通知返回时已离开虚拟屏，补发离开");
      enqueueLocked(self, windowID, Notice::leave);
    }
  }
};

StageCaptureTransitions::StageCaptureTransitions(runtime::Env& env,
                                                 std::shared_ptr<OffstageCaptureControl> captureControl,
                                                 runtime::Duration enterWaitLimit, EngineLog log)
    : state_(std::make_shared<State>(env, std::move(captureControl), enterWaitLimit, std::move(log))) {}

void StageCaptureTransitions::enter(std::uint32_t windowID) {
  if (!state_->captureControl) return;
  std::lock_guard guard(state_->lock);
  if (!state_->announcedOnStage.insert(windowID).second) return;
  state_->enqueueLocked(state_, windowID, State::Notice::enter);
}

std::optional<StageCaptureTransitions::Pending> StageCaptureTransitions::leave(std::uint32_t windowID) {
  if (!state_->captureControl) return std::nullopt;
  std::lock_guard guard(state_->lock);
  if (state_->announcedOnStage.erase(windowID) > 0) {
    return state_->enqueueLocked(state_, windowID, State::Notice::leave);
  }
  const auto inFlight = state_->transitions.find(windowID);
  if (inFlight == state_->transitions.end()) return std::nullopt;
  Pending waiting;
  spawn(state_->env, state_->env.concurrent(), "stage notice wait",
        State::runWait(&state_->env, inFlight->second.task, state_->enterWaitLimit, waiting));
  return waiting;
}

runtime::Async<void> StageCaptureTransitions::settle() const {
  std::vector<Pending> inFlight;
  {
    std::lock_guard guard(state_->lock);
    for (const auto& [windowID, transition] : state_->transitions) inFlight.push_back(transition.task);
    for (const auto& [token, task] : state_->runningEnters) inFlight.push_back(task);
  }
  for (const Pending& pending : inFlight) co_await pending.finished();
}

bool StageCaptureTransitions::isAnnounced(std::uint32_t windowID) const {
  std::lock_guard guard(state_->lock);
  return state_->announcedOnStage.contains(windowID);
}

}  // namespace zelvora
