// SharingBadge: the small on-screen window the system shows for a process whose window is being
// recorded by a window stream, and a bounded wait until it has gone. Used around the off-screen
// stage: a window leaves the stage only once its stream has stopped and the badge is gone (or the
// wait gave up). `isVisible` may be called from any thread; `waitUntilCleared` runs in its caller's
// task.
#pragma once

#include <cstdint>
#include <functional>

#include "Platform/Desktop/WindowServer.hpp"
#include "Platform/Runtime/Clocks.hpp"
#include "Platform/Runtime/Env.hpp"
#include "Platform/Runtime/Executor.hpp"

namespace zelvora::SharingBadge {

// A badge is narrower and lower than this, in points (both strictly).
inline constexpr double maxWidth = 120;
inline constexpr double maxHeight = 40;

// Whether another on-screen window of the watched window's process is small enough to be its
// sharing badge. False when the watched window or the on-screen list cannot be read.
bool isVisible(desktop::WindowServer& windowServer, std::uint32_t windowID);

// Polls `isVisible` every `interval` on the environment's continuous clock until it answers false
// (true) or `deadline` has passed (false). In a cancelled task it stops polling and answers whether
// the badge is gone at that moment.
runtime::Async<bool> waitUntilCleared(runtime::Env& env, runtime::Instant deadline, runtime::Duration interval,
                                      std::function<bool()> isVisible);

}  // namespace zelvora::SharingBadge
