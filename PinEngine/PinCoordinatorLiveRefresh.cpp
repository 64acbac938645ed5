// The coordinator's live-refresh arbitration: live refresh goes to the pins of one source window,
// that of the most recent request; every other pin that asks for or holds it is switched to
// periodic refresh, restarted and told with a notice. Where the candidates' windows are not all
// known, a settlement task first asks their runtimes.
#include <algorithm>
#include <set>

#include "PinCore/PinOperations.hpp"
#include "PinEngine/PinCoordinator.hpp"
#include "Platform/Runtime/Task.hpp"

namespace zelvora {

namespace {

bool storesLive(const PinSpec& spec) {
  return !spec.isFrozen() && spec.capture() != nullptr && spec.capture()->refresh == RefreshMode::live;
}

}  // namespace

bool PinCoordinator::allowsLiveRefresh(const PinID& id) const {
  const PinSession* pinSession = session(id);
  if (pinSession == nullptr || pinSession->spec.isFrozen()) return false;
  return PinOperations(pinSession->spec.content, pinCapabilities_()).liveRefresh.isAllowed();
}

// Pins storing live without a request on record rank below every request; the last one wins.
std::vector<PinID> PinCoordinator::liveRefreshCandidates() const {
  const auto& requested = liveRefresh_.order;
  std::vector<PinID> candidates;
  for (const PinSpec& spec : allSpecs()) {
    if (storesLive(spec) && std::find(requested.begin(), requested.end(), spec.id) == requested.end()) {
      candidates.push_back(spec.id);
    }
  }
  candidates.insert(candidates.end(), requested.begin(), requested.end());
  std::erase_if(candidates, [this](const PinID& id) { return !allowsLiveRefresh(id); });
  return candidates;
}

void PinCoordinator::setRefresh(const PinID& id, RefreshMode mode) {
  PinSession* pinSession = session(id);
  if (pinSession == nullptr || pinSession->spec.isFrozen() || pinSession->spec.capture() == nullptr) return;
  if (!PinOperations(pinSession->spec.content, pinCapabilities_()).refresh(mode).isAllowed()) return;
  auto& order = liveRefresh_.order;
  const bool requested = std::find(order.begin(), order.end(), id) != order.end();
  const RefreshMode current = requested ? RefreshMode::live : pinSession->spec.capture()->refresh;
  if (current == mode) return;

  cancelLiveRefreshSettlement();
  std::erase_if(order, [&](const PinID& entry) { return entry == id || session(entry) == nullptr; });
  if (mode == RefreshMode::live) {
    order.push_back(id);
  } else if (pinSession->spec.capture()->refresh == RefreshMode::live) {
    pinSession->spec.updateCapture([](CaptureSpec& capture) { capture.refresh = RefreshMode::periodic; });
    saveStep();
    restartCapture(id);
  }

  std::vector<PinID> candidates = liveRefreshCandidates();
  if (candidates.size() < 2) {
    applyLiveSelection(candidates, {});
  } else {
    settleLiveRefresh(std::move(candidates));
  }
}

void PinCoordinator::cancelLiveRefreshSettlement() {
  if (liveRefresh_.settlement) liveRefresh_.settlement->cancel();
  liveRefresh_.settlement.reset();
}

void PinCoordinator::settleLiveRefresh(std::vector<PinID> candidates) {
  cancelLiveRefreshSettlement();
  std::weak_ptr<PinCoordinator> weak = weak_from_this();
  auto settle = [weak, candidates = std::move(candidates)]() -> runtime::Async<void> {
    WindowMap windows;
    for (const PinID& id : candidates) {
      std::shared_ptr<PinRuntimeControlling> runtime;
      std::optional<std::uint32_t> storedWindow;
      {
        auto self = weak.lock();
        if (!self) co_return;
        const PinSession* pinSession = self->session(id);
        if (pinSession == nullptr) continue;
        if (pinSession->runtime) runtime = pinSession->runtime->runtime;
        if (const CaptureSpec* capture = pinSession->spec.capture()) storedWindow = capture->source.lastWindowID;
      }
      std::optional<AppWindow> bound;
      if (runtime) bound = co_await runtime->sourceWindow();
      if (co_await runtime::isCancelled()) co_return;
      if (bound) {
        windows[id] = bound->id;
      } else if (storedWindow) {
        windows[id] = *storedWindow;
      }
    }
    auto self = weak.lock();
    if (!self) co_return;
    std::vector<PinID> stillAllowed = candidates;
    std::erase_if(stillAllowed, [&](const PinID& id) { return !self->allowsLiveRefresh(id); });
    self->applyLiveSelection(stillAllowed, windows);
  };
  liveRefresh_.settlement = runtime::spawn(env_, env_.mainActor(), "live refresh settlement", std::move(settle));
}

void PinCoordinator::applyLiveSelection(const std::vector<PinID>& candidates, const WindowMap& windows) {
  if (candidates.empty()) {
    liveRefresh_.order.clear();
    return;
  }
  const PinID& winner = candidates.back();
  const auto winnerWindow = windows.find(winner);
  std::vector<PinID> live;
  for (const PinID& id : candidates) {
    const auto window = windows.find(id);
    const bool sharesWinnersWindow =
        winnerWindow != windows.end() && window != windows.end() && window->second == winnerWindow->second;
    if (id == winner || sharesWinnersWindow) live.push_back(id);
  }
  liveRefresh_.order = live;

  std::vector<PinID> changed;
  std::vector<PinID> downgraded;
  for (const PinID& id : candidates) {
    const bool isLive = std::find(live.begin(), live.end(), id) != live.end();
    const RefreshMode desired = isLive ? RefreshMode::live : RefreshMode::periodic;
    PinSession* pinSession = session(id);
    if (pinSession != nullptr && pinSession->spec.capture() != nullptr) {
      if (pinSession->spec.capture()->refresh == desired) continue;
      pinSession->spec.updateCapture([desired](CaptureSpec& capture) { capture.refresh = desired; });
    }
    changed.push_back(id);
    if (!isLive) downgraded.push_back(id);
  }
  if (changed.empty()) return;
  saveStep();
  for (const PinID& id : changed) restartCapture(id);
  for (const PinID& id : downgraded) {
    if (onEvent) onEvent(PinEvent::notice(id, PinNotice::refreshDowngraded));
  }
}

void PinCoordinator::arbitrateRestoredLiveRefresh() {
  std::vector<PinID> candidates;
  for (const PinSpec& spec : allSpecs()) {
    if (storesLive(spec) && allowsLiveRefresh(spec.id)) candidates.push_back(spec.id);
  }
  if (candidates.size() < 2) {
    liveRefresh_.order = candidates;
    return;
  }
  const auto lastWindow = [this](const PinID& id) { return session(id)->spec.capture()->source.lastWindowID; };
  const std::optional<std::uint32_t> winnerWindow = lastWindow(candidates.back());
  std::vector<PinID> live;
  for (const PinID& id : candidates) {
    if (id == candidates.back() || (winnerWindow && lastWindow(id) == winnerWindow)) {
      live.push_back(id);
    } else {
      session(id)->spec.updateCapture([](CaptureSpec& capture) { capture.refresh = RefreshMode::periodic; });
    }
  }
  liveRefresh_.order = live;
}

void PinCoordinator::reconcileLiveRefreshAfterSourceResolved(const PinID& id) {
  const PinSession* pinSession = session(id);
  if (pinSession == nullptr || !storesLive(pinSession->spec) || !allowsLiveRefresh(id)) return;
  std::vector<PinID> candidates = liveRefreshCandidates();
  if (candidates.size() < 2) return;
  std::set<std::uint32_t> knownWindows;
  for (const PinID& candidate : candidates) {
    const PinSession* candidateSession = session(candidate);
    if (candidateSession == nullptr || candidateSession->spec.capture() == nullptr) continue;
    if (auto window = candidateSession->spec.capture()->source.lastWindowID) knownWindows.insert(*window);
  }
  if (knownWindows.size() < 2) return;
  settleLiveRefresh(std::move(candidates));
}

void PinCoordinator::restartCapture(const PinID& id) {
  PinSession* pinSession = session(id);
  if (pinSession == nullptr || pinSession->spec.capture() == nullptr) return;
  auto oldRuntime = pinSession->detachRuntime();
  if (!oldRuntime) return;
  std::weak_ptr<PinCoordinator> weak = weak_from_this();
  track(id, [weak, oldRuntime, id]() -> runtime::Async<void> {
    std::optional<AppWindow> window = co_await oldRuntime->sourceWindow();
    co_await oldRuntime->stop();
    if (co_await runtime::isCancelled()) co_return;
    auto self = weak.lock();
    if (!self) co_return;
    PinSession* current = self->session(id);
    if (current == nullptr || current->runtime || current->spec.capture() == nullptr) co_return;
    self->start(id, *current->spec.capture(), std::move(window), std::nullopt);
  });
}

}  // namespace zelvora
