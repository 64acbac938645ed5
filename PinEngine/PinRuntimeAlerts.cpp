// The pin runtime's change and settle alerts: feeding the change watcher from the frames, the
// one-second settle loop, and changes of the pin's alert.
#include <chrono>

#include "PinEngine/PinRuntime.hpp"
#include "Platform/Runtime/Sleep.hpp"

namespace zelvora {

using namespace std::chrono_literals;
using runtime::Async;

namespace {

constexpr runtime::Duration kSettleTick = 1s;

}  // namespace

void PinRuntime::updateAlertOnActor(ChangeAlert alert) {
  const ChangeAlert old = watcher_.alert;
  watcher_.alert = alert;
  // Another alert, or the same kind with other seconds, forgets a pending settle alert.
  if (alert != old) watcher_.settleArmed = false;
  syncSettleAlertTask();
}

void PinRuntime::syncSettleAlertTask() {
  if (!stream_ || watcher_.alert.kind() != ChangeAlert::Kind::onSettle) {
    settleAlertTask_.cancel();
    settleAlertTask_ = {};
    return;
  }
  if (settleAlertTask_.isValid()) return;
  const Generation loop = ++settleLoopGeneration_;
  settleAlertTask_ =
      runtime::spawn(env_, actor_.executor(), "pin-runtime.settle", alertLoop(weak_from_this(), &env_, loop));
}

void PinRuntime::changeStep(const CapturedFrame& frame) {
  // Frames without change information never count as a change.
  if (currentTarget_ && frame.changedRects && frame.changed(*currentTarget_)) noteChange();
}

void PinRuntime::noteChange() {
  if (const std::optional<PinActivity> activity = watcher_.observeChange(env_.wallNow())) {
    emit(PinEvent::activity(id_, *activity));
  }
}

Async<void> PinRuntime::alertLoop(std::weak_ptr<PinRuntime> weak, runtime::Env* env, Generation loop) {
  while (true) {
    // A cancelled wait checks nothing: the loop was ended by a stop, a pause, the end of the
    // session or another alert, and must not report a settle after that. (A sleep checks
    // cancellation before it waits.)
    const runtime::SleepResult slept = co_await runtime::sleepUntil(*env, env->now() + kSettleTick);
    if (slept == runtime::SleepResult::cancelled) co_return;
    auto self = weak.lock();
    if (!self) co_return;
    const bool cancelled = co_await runtime::isCancelled();
    if (cancelled) co_return;
    // The cancellation of a replaced loop may still be on its way.
    if (loop != self->settleLoopGeneration_ || !self->settleAlertTask_.isValid() || !self->stream_) co_return;
    self->fireSettleAlertIfDue();
  }
}

void PinRuntime::fireSettleAlertIfDue() {
  const std::optional<std::int64_t> seconds = watcher_.alert.settleSeconds();
  if (publishedState_ != PinState::live || !seconds || !watcher_.settleArmed || !watcher_.lastChange) return;
  const std::chrono::duration<double> quiet = env_.wallNow() - *watcher_.lastChange;
  if (quiet < std::chrono::duration<double>(static_cast<double>(*seconds))) return;
  watcher_.settleArmed = false;
  emit(PinEvent::activity(id_, PinActivity::settled(*seconds)));
}

}  // namespace zelvora
