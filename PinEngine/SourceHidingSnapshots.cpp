// What source hiding reports to the coordinator: the hidden-source snapshot (sent only when it
// changed), the pins kept out of view while their source is expanded over them (sent whenever an
// expansion starts or changes), and the Escape hotkey that collapses an expansion.
#include "PinEngine/SourceHidingManager.hpp"

namespace zelvora {

void SourceHidingManager::publishHiddenSourcesIfChanged() {
  HiddenSourcesSnapshot snapshot;
  for (const auto& [windowID, window] : managed_) {
    if (!window.isHidden()) continue;
    ++snapshot.windowCount;
    for (const auto& [pin, autoHide] : window.pins) snapshot.pinIDs.insert(pin);
  }
  if (snapshot == lastHiddenSources_) return;
  lastHiddenSources_ = std::move(snapshot);
  if (hiddenSourcesObserver_) hiddenSourcesObserver_(lastHiddenSources_);
}

std::set<PinID> SourceHidingManager::currentSuppressedPins() const {
  std::set<PinID> suppressed;
  for (const auto& [windowID, window] : managed_) {
    if (window.placement.expanded() == nullptr || window.showsPinWhileExpanded) continue;
    for (const auto& [pin, autoHide] : window.pins) suppressed.insert(pin);
  }
  return suppressed;
}

void SourceHidingManager::sendSuppressedPins() {
  if (suppressedPinsObserver_) suppressedPinsObserver_(currentSuppressedPins());
}

void SourceHidingManager::registerEscapeHotkey(std::uint32_t windowID) {
  if (escapeRegistration_) {
    escapeRegistration_->cancel();
    escapeRegistration_.reset();
  }
  if (!hotkeys_) return;
  std::weak_ptr<SourceHidingManager> weakManager = weak_from_this();
  runtime::Env* env = &env_;
  HotkeyHandler onPress = [weakManager, env, windowID] {
    auto manager = weakManager.lock();
    if (!manager) return;
    auto collapse = [manager, windowID] { return manager->collapseExpanded(windowID, true); };
    spawn(*env, manager->executor(), "source hiding escape", std::move(collapse));
  };
  // A refused key (taken elsewhere) leaves the expansion without Escape; nothing to report.
  auto registration = hotkeys_->registerHotkey(Hotkey::escapeKey, std::move(onPress));
  if (registration) escapeRegistration_ = std::move(*registration);
}

}  // namespace zelvora
