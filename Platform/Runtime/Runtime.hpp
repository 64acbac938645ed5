// The runtime in one include: executors, Env, tasks, actors, sleeping and hopping. Any thread.
#pragma once

#include "Platform/Runtime/Actor.hpp"
#include "Platform/Runtime/CallOn.hpp"
#include "Platform/Runtime/Clocks.hpp"
#include "Platform/Runtime/Env.hpp"
#include "Platform/Runtime/Executor.hpp"
#include "Platform/Runtime/Sleep.hpp"
#include "Platform/Runtime/Task.hpp"
