#include "PinEngine/SourceHidingManagerPort.hpp"

#include "Platform/Runtime/CallOn.hpp"

namespace zelvora {

// g++ 12 takes asio's recycling allocator of these coroutines' frames for a mismatched delete; each
// frame is allocated and freed by the same awaitable_frame_base operators.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

runtime::Async<void> SourceHidingManagerPort::bindPin(PinID pin, AppWindow window, bool autoHide) {
  auto manager = manager_;
  auto work = [manager, pin, window, autoHide] { return manager->bindPin(pin, window, autoHide); };
  co_await runtime::callOn(manager->executor(), std::move(work));
}

runtime::Async<void> SourceHidingManagerPort::setAutoHide(bool autoHide, PinID pin, std::optional<AppWindow> fallbackWindow) {
  auto manager = manager_;
  auto work = [manager, autoHide, pin, fallbackWindow] { return manager->setAutoHide(autoHide, pin, fallbackWindow); };
  co_await runtime::callOn(manager->executor(), std::move(work));
}

runtime::Async<void> SourceHidingManagerPort::unbindPin(PinID pin) {
  auto manager = manager_;
  auto work = [manager, pin] { return manager->unbindPin(pin); };
  co_await runtime::callOn(manager->executor(), std::move(work));
}

runtime::Async<void> SourceHidingManagerPort::handlePinReportedHidden(PinID pin) {
  auto manager = manager_;
  auto work = [manager, pin] { return manager->handlePinReportedHidden(pin); };
  co_await runtime::callOn(manager->executor(), std::move(work));
}

runtime::Async<void> SourceHidingManagerPort::expandInPlace(PinID pin, AppWindow window, Rect targetRegion, Rect pinFrame) {
  auto manager = manager_;
  auto work = [manager, pin, window, targetRegion, pinFrame] {
    return manager->expandInPlace(pin, window, targetRegion, pinFrame);
  };
  co_await runtime::callOn(manager->executor(), std::move(work));
}

runtime::Async<std::set<PinID>> SourceHidingManagerPort::restoreAllHidden() {
  auto manager = manager_;
  auto work = [manager] { return manager->restoreAllHidden(); };
  co_return co_await runtime::callOn(manager->executor(), std::move(work));
}

runtime::Async<void> SourceHidingManagerPort::setTakeOverSystemHiding(bool enabled) {
  auto manager = manager_;
  auto work = [manager, enabled] { manager->setTakeOverSystemHiding(enabled); };
  co_await runtime::callOn(manager->executor(), std::move(work));
}

runtime::Async<void> SourceHidingManagerPort::restoreAllAndStop() {
  auto manager = manager_;
  auto work = [manager] { return manager->restoreAllAndStop(); };
  co_await runtime::callOn(manager->executor(), std::move(work));
}

runtime::Async<HiddenSourcesSnapshot> SourceHidingManagerPort::observeHiddenSources(HiddenSourcesObserver observer) {
  auto manager = manager_;
  auto work = [manager, observer = std::move(observer)]() mutable {
    manager->observeHiddenSources(std::move(observer));
    return manager->hiddenSources();
  };
  co_return co_await runtime::callOn(manager->executor(), std::move(work));
}

#pragma GCC diagnostic pop

}  // namespace zelvora
