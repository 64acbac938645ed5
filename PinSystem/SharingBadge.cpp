// The badge test reads the window list twice: the watched window's entry for its process, then the
// on-screen list for another small window of that process.
#include "PinSystem/SharingBadge.hpp"

#include <limits>
#include <optional>

#include "Platform/Runtime/Sleep.hpp"

namespace zelvora::SharingBadge {

namespace {

std::optional<std::int32_t> ownerOf(desktop::WindowServer& windowServer, std::uint32_t windowID) {
  auto entries = windowServer.copyWindowList(desktop::WindowListOption::includingWindow, windowID);
  if (!entries || entries->empty()) return std::nullopt;
  return entries->front().ownerPID;
}

bool isBadgeOf(const desktop::WindowListEntry& entry, std::int32_t ownerPID, std::uint32_t windowID) {
  if (entry.ownerPID != ownerPID || !entry.number || !entry.bounds) return false;
  // A number that does not fit 32 bits cannot be the watched window, so it counts as another one.
  const bool fits = *entry.number >= 0 && *entry.number <= std::numeric_limits<std::uint32_t>::max();
  if (fits && static_cast<std::uint32_t>(*entry.number) == windowID) return false;
  return entry.bounds->width() < maxWidth && entry.bounds->height() < maxHeight;
}

}  // namespace

bool isVisible(desktop::WindowServer& windowServer, std::uint32_t windowID) {
  const auto ownerPID = ownerOf(windowServer, windowID);
  if (!ownerPID) return false;
  const auto onScreen = windowServer.copyWindowList(desktop::WindowListOption::onScreenOnly, 0);
  if (!onScreen) return false;
  for (const auto& entry : *onScreen) {
    if (isBadgeOf(entry, *ownerPID, windowID)) return true;
  }
  return false;
}

runtime::Async<bool> waitUntilCleared(runtime::Env& env, runtime::Instant deadline, runtime::Duration interval,
                                      std::function<bool()> isVisible) {
  for (;;) {
    if (!isVisible()) co_return true;
    if (env.now() >= deadline) co_return false;
    const runtime::Instant wakeAt = env.now() + interval;
    const runtime::SleepResult slept = co_await runtime::sleepUntil(env, wakeAt);
    // A cancelled task's sleeps return at once, so polling on would spin until the deadline; the
    // caller's leave goes on either way, so answer what the badge shows now.
    if (slept == runtime::SleepResult::cancelled) co_return !isVisible();
  }
}

}  // namespace zelvora::SharingBadge
