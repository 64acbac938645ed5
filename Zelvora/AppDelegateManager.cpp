// The manager's actions the delegate carries out itself; every closure holds the delegate weakly and
// does nothing once it is gone.
#include "Zelvora/AppDelegate.hpp"

namespace zelvora {

ManagerActions AppDelegate::makeManagerActions() {
  const std::weak_ptr<AppDelegate> weak = weak_from_this();
  const std::weak_ptr<PickingCommands> picking = picking_;
  ManagerActions actions;
  actions.showPin = [weak](PinID pin) {
    if (auto self = weak.lock()) self->ports_->pickingPorts().revealPin(pin);
  };
  // A web pin's source is its page, opened in the browser; no other application's window is
  // touched for it. Any other pin, and one the coordinator does not know, brings its source forward.
  actions.showSource = [weak, picking](PinID pin) {
    auto self = weak.lock();
    if (!self) return;
    const auto spec = self->pinWindowPorts().spec(pin);
    if (spec && spec->content.web()) {
      if (const auto window = self->pinWindows_.find(pin); window != self->pinWindows_.end()) {
        window->second->openWebPinInBrowser();
      }
      return;
    }
    if (auto commands = picking.lock()) commands->expandOrBringSource(pin);
  };
  actions.perform = [weak](PinID pin, const PinAction& action) {
    if (auto self = weak.lock()) self->perform(pin, action);
  };
  actions.toggleAllPins = [picking] {
    if (auto commands = picking.lock()) commands->toggleAllPins();
  };
  // The manager steps aside for the pick, and comes back when picking cannot start.
  actions.startPicking = [weak, picking] {
    auto self = weak.lock();
    auto commands = picking.lock();
    if (!self || !commands) return;
    PickingPorts& ports = self->ports_->pickingPorts();
    ports.hideManagerForPicking();
    if (!commands->startPicking(true)) ports.restoreManagerAfterPicking();
  };
  actions.setHidePinsInScreenshots = [weak](bool hidden) {
    if (auto self = weak.lock()) self->setHidePinsInScreenshots(hidden);
  };
  // The switch keeps the stored delay and the delay keeps the stored switch.
  actions.setWebCardAutoSleepEnabled = [weak](bool enabled) {
    if (auto self = weak.lock()) self->applyWebCardAutoSleep(enabled, std::nullopt);
  };
  actions.setWebCardAutoSleepMinutes = [weak](std::int64_t minutes) {
    if (auto self = weak.lock()) self->applyWebCardAutoSleep(std::nullopt, minutes);
  };
  actions.clearWebData = [weak] {
    if (auto self = weak.lock()) self->clearWebData();
  };
  addDeckActions(actions);
  return actions;
}

}  // namespace zelvora
