#include "PinUI/PinUIRuntime.hpp"

namespace zelvora {

PinUIRuntime::PinUIRuntime(ui::UiContext& ui, desktop::NetworkPath& networkPath, desktop::PowerEvents& power)
    : ui_(ui),
      networkPath_(networkPath),
      power_(power),
      loadQueue_(WebLoadQueue::make(ui.env(), loadLimit, loadTimeout)),
      clickThroughMonitor_(ClickThroughMonitor::make(ui)) {}

WebEnvironmentMonitor& PinUIRuntime::environment() {
  if (!environment_) environment_ = std::make_unique<WebEnvironmentMonitor>(ui_.env(), networkPath_, power_);
  return *environment_;
}

SnapGuideOverlay& PinUIRuntime::snapGuides() {
  if (!snapGuides_) snapGuides_ = std::make_unique<SnapGuideOverlay>(ui_);
  return *snapGuides_;
}

}  // namespace zelvora
