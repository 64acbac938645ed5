// The sharing badge of the simulated desktop: while one of a process's windows is recorded by a
// window stream, a small on-screen window of that process stands at the top right of the main
// display, as the system's recording indicator does; it goes away the linger time after the last
// such stream stopped. A stream that starts within the linger keeps the same badge.
#include <utility>

#include "Platform/Desktop/sim/SimCaptureState.hpp"
#include "Platform/Desktop/sim/SimModel.hpp"
#include "Platform/Desktop/sim/SimScreenCapture.hpp"
#include "Platform/Desktop/sim/SimStreamInner.hpp"

namespace zelvora::desktop {

namespace {

using Lock = std::unique_lock<std::mutex>;

// Above ordinary windows, as the system's own indicators are.
constexpr std::int64_t kBadgeLayer = 25;
constexpr double kBadgeMargin = 8;

Rect badgeBoundsLocked(const detail::SimState& model) {
  Rect main(0, 0, 1440, 900);
  for (const auto& display : model.displays) {
    if (display.id == model.mainDisplay) main = display.bounds;
  }
  return Rect(main.maxX() - kSimSharingBadgeWidth - kBadgeMargin, main.minY() + kBadgeMargin, kSimSharingBadgeWidth,
              kSimSharingBadgeHeight);
}

// Opens the badge window of a running process; nothing for one that is gone.
std::optional<WindowNumber> openBadgeLocked(detail::SimState& model, std::int32_t owner) {
  const auto* app = model.app(owner);
  if (app == nullptr || app->info.isTerminated) return std::nullopt;
  detail::SimWindow window;
  window.number = model.nextWindowNumber++;
  window.owner = owner;
  window.layer = kBadgeLayer;
  window.bounds = badgeBoundsLocked(model);
  model.windows.insert(model.windows.begin(), std::move(window));
  return model.windows.front().number;
}

// Under the badge lock: takes the badge away when no window stream of its process runs.
void removeIfIdleLocked(detail::SimCaptureState& state, std::int32_t owner) {
  auto found = state.badges.find(owner);
  if (found == state.badges.end() || found->second.runningStreams > 0) return;
  if (const auto window = found->second.window) state.sim->closeWindow(*window);
  state.badges.erase(found);
}

// Under the badge lock: one window stream of the process ended.
void releaseLocked(const std::shared_ptr<detail::SimCaptureState>& state, std::int32_t owner) {
  auto found = state->badges.find(owner);
  if (found == state->badges.end()) return;
  auto& badge = found->second;
  if (--badge.runningStreams > 0) return;
  if (state->badgeLinger <= runtime::Duration::zero()) {
    removeIfIdleLocked(*state, owner);
    return;
  }
  if (!badge.removal) badge.removal = std::make_unique<runtime::DelayedWork>(*state->env, state->env->concurrent());
  std::weak_ptr<detail::SimCaptureState> weak = state;
  badge.removal->schedule(state->badgeLinger, [weak, owner] {
    auto live = weak.lock();
    if (!live) return;
    std::lock_guard lateLock(live->badgeMutex);
    removeIfIdleLocked(*live, owner);
  });
}

}  // namespace

void SimDisplayStream::showSharingBadge() {
  std::optional<WindowFilter> filter;
  {
    Lock lock(state_->mutex);
    filter = inner_->windowFilter;
  }
  if (!filter) return;
  std::lock_guard badgeLock(state_->badgeMutex);
  std::int32_t owner = 0;
  {
    Lock simLock(state_->sim->mutex_);
    auto& model = *state_->sim->state_;
    const auto* window = model.window(filter->windowID);
    if (window == nullptr) return;
    owner = window->owner;
    auto& badge = state_->badges[owner];
    ++badge.runningStreams;
    if (badge.removal) badge.removal->cancel();
    if (!badge.window) badge.window = openBadgeLocked(model, owner);
  }
  bool stoppedMeanwhile = false;
  {
    Lock lock(state_->mutex);
    if (inner_->running) {
      inner_->badgeOwner = owner;
    } else {
      stoppedMeanwhile = true;
    }
  }
  if (stoppedMeanwhile) releaseLocked(state_, owner);
}

void SimDisplayStream::releaseSharingBadge(std::int32_t owner) {
  std::lock_guard badgeLock(state_->badgeMutex);
  releaseLocked(state_, owner);
}

void SimScreenCapture::setSharingBadgeLinger(runtime::Duration linger) {
  std::lock_guard badgeLock(state_->badgeMutex);
  state_->badgeLinger = linger;
}

std::optional<WindowNumber> SimScreenCapture::sharingBadge(std::int32_t pid) const {
  std::lock_guard badgeLock(state_->badgeMutex);
  auto found = state_->badges.find(pid);
  return found == state_->badges.end() ? std::nullopt : found->second.window;
}

}  // namespace zelvora::desktop
