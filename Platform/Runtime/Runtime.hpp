// The runtime in one include: executors, Env, tasks, actors, time and the building blocks for
// waiting. Any thread.
#pragma once

#include "Platform/Runtime/Actor.hpp"
#include "Platform/Runtime/CallOn.hpp"
#include "Platform/Runtime/Channel.hpp"
#include "Platform/Runtime/Clocks.hpp"
#include "Platform/Runtime/Continuation.hpp"
#include "Platform/Runtime/DelayedWork.hpp"
#include "Platform/Runtime/Env.hpp"
#include "Platform/Runtime/Executor.hpp"
#include "Platform/Runtime/Generation.hpp"
#include "Platform/Runtime/RepeatingTimer.hpp"
#include "Platform/Runtime/SharedResult.hpp"
#include "Platform/Runtime/Sleep.hpp"
#include "Platform/Runtime/Task.hpp"
#include "Platform/Runtime/WaitWithTimeout.hpp"
#include "Platform/Runtime/WaiterList.hpp"
#include "Platform/Runtime/WhenAll.hpp"
