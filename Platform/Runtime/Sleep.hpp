// Sleeping on the environment's continuous clock. A sleep checks the task's cancellation before
// it waits and wakes as soon as the task is cancelled; either way it reports which happened and
// never throws. Call from a task.
#pragma once

#include "Platform/Runtime/Clocks.hpp"
#include "Platform/Runtime/Env.hpp"
#include "Platform/Runtime/Executor.hpp"

namespace zelvora::runtime {

enum class SleepResult { elapsed, cancelled };

Async<SleepResult> sleep(Env& env, Duration duration);
Async<SleepResult> sleepUntil(Env& env, Instant deadline);

}  // namespace zelvora::runtime
