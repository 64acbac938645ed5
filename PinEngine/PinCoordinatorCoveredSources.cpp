// The coordinator's side of keeping covered sources drawing: capture pins bind their source
// windows to the covered-source keeper, the user's switch reaches the keeper and rebinds the
// running pins, and each runtime asks the keeper whether its window keeps drawing.
#include "PinEngine/PinCoordinator.hpp"

namespace zelvora {

void PinCoordinator::setKeepCoveredSourcesDrawing(bool enabled) {
  if (coveredSources_ == nullptr) return;
  if (coveredSources_->isEnabled() != enabled) coveredSources_->setEnabled(enabled);
  if (!enabled) return;

  // Confirming the switch rebinds too: the keeper ignores a pin already bound to its window.
  std::weak_ptr<PinCoordinator> weak = weak_from_this();
  for (const PinID& id : order_) {
    const PinSession* pinSession = session(id);
    if (pinSession == nullptr || !pinSession->runtime) continue;
    std::shared_ptr<PinRuntimeControlling> runtime = pinSession->runtime->runtime;
    track(id, [weak, id, runtime]() -> runtime::Async<void> {
      std::optional<AppWindow> window = co_await runtime->sourceWindow();
      if (!window) co_return;
      auto self = weak.lock();
      // A replaced runtime binds through its own source resolution.
      if (!self || !self->runs(id, runtime.get())) co_return;
      self->bindCoveredSource(id, *window);
    });
  }
}

void PinCoordinator::bindCoveredSource(const PinID& id, const AppWindow& window) {
  if (window.isDesktopWidget || coveredSources_ == nullptr || !coveredSources_->isEnabled()) return;
  const PinSession* pinSession = session(id);
  if (pinSession == nullptr || pinSession->spec.webPin() != nullptr) return;
  coveredSources_->bind(id, window.id);
}

std::function<bool(std::uint32_t)> PinCoordinator::keepsDrawingOffscreen() const {
  // Holds the keeper, not the coordinator: runtimes ask from their own actors.
  std::shared_ptr<CoveredSourceKeeping> keeper = coveredSources_;
  if (keeper == nullptr) return [](std::uint32_t) { return false; };
  return [keeper](std::uint32_t windowID) { return keeper->keepsDrawing(windowID); };
}

}  // namespace zelvora
