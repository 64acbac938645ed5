// SourceHidingPort: what the pin coordinator asks of source hiding (the manager that parks pinned
// source windows on the off-screen stage). The coordinator calls every member from the main actor
// and awaits it there; an implementation over the manager hops to the manager's actor and back.
#pragma once

#include <functional>
#include <optional>
#include <set>

#include "PinCore/AppWindow.hpp"
#include "PinCore/HiddenSourcesSnapshot.hpp"
#include "PinCore/PinID.hpp"
#include "Platform/Geometry/Rect.hpp"
#include "Platform/Runtime/Executor.hpp"

namespace zelvora {

class SourceHidingPort {
 public:
  using HiddenSourcesObserver = std::function<void(const HiddenSourcesSnapshot&)>;

  virtual ~SourceHidingPort() = default;

  virtual runtime::Async<void> bindPin(PinID pin, AppWindow window, bool autoHide) = 0;
  virtual runtime::Async<void> setAutoHide(bool autoHide, PinID pin, std::optional<AppWindow> fallbackWindow) = 0;
  // Forgets the pin's window and detaches the pin from it when it was bound to one.
  virtual runtime::Async<void> unbindPin(PinID pin) = 0;
  // The pin saw its source hidden by the system: the take-over may replace that hiding.
  virtual runtime::Async<void> handlePinReportedHidden(PinID pin) = 0;
  // Shows the source over its pin with `targetRegion` (window coordinates) where the pin stands.
  virtual runtime::Async<void> expandInPlace(PinID pin, AppWindow window, Rect targetRegion, Rect pinFrame) = 0;
  // Puts every hidden source back; the pins whose auto-hide flag source hiding turned off.
  virtual runtime::Async<std::set<PinID>> restoreAllHidden() = 0;
  virtual runtime::Async<void> setTakeOverSystemHiding(bool enabled) = 0;
  // At termination: every hidden source back, and source hiding stops.
  virtual runtime::Async<void> restoreAllAndStop() = 0;
  // Installs the observer of hidden-source snapshots; the snapshot standing at that moment.
  virtual runtime::Async<HiddenSourcesSnapshot> observeHiddenSources(HiddenSourcesObserver observer) = 0;
};

}  // namespace zelvora
