// SourceHidingManagerPort and CoveredSourceKeeperPort: the coordinator's two hiding ports over the
// real source-hiding manager and covered-source keeper. The manager is an actor, so every call
// hops onto its executor and resumes the caller on its own; the keeper is called directly (it
// guards itself). Any executor.
#pragma once

#include <memory>

#include "PinEngine/CoordinatorHidingPort.hpp"
#include "PinEngine/CoveredSourceKeeper.hpp"
#include "PinEngine/CoveredSourceKeeping.hpp"
#include "PinEngine/SourceHidingManager.hpp"

namespace zelvora {

class SourceHidingManagerPort final : public SourceHidingPort {
 public:
  explicit SourceHidingManagerPort(std::shared_ptr<SourceHidingManager> manager) : manager_(std::move(manager)) {}

  runtime::Async<void> bindPin(PinID pin, AppWindow window, bool autoHide) override;
  runtime::Async<void> setAutoHide(bool autoHide, PinID pin, std::optional<AppWindow> fallbackWindow) override;
  runtime::Async<void> unbindPin(PinID pin) override;
  runtime::Async<void> handlePinReportedHidden(PinID pin) override;
  runtime::Async<void> expandInPlace(PinID pin, AppWindow window, Rect targetRegion, Rect pinFrame) override;
  runtime::Async<std::set<PinID>> restoreAllHidden() override;
  runtime::Async<void> setTakeOverSystemHiding(bool enabled) override;
  runtime::Async<void> restoreAllAndStop() override;
  runtime::Async<HiddenSourcesSnapshot> observeHiddenSources(HiddenSourcesObserver observer) override;

 private:
  std::shared_ptr<SourceHidingManager> manager_;
};

class CoveredSourceKeeperPort final : public CoveredSourceKeeping {
 public:
  explicit CoveredSourceKeeperPort(std::shared_ptr<CoveredSourceKeeper> keeper) : keeper_(std::move(keeper)) {}

  bool isEnabled() const override { return keeper_->isEnabled(); }
  void setEnabled(bool enabled) override { keeper_->setEnabled(enabled); }
  void bind(const PinID& pin, std::uint32_t windowID) override { keeper_->bind(pin, windowID); }
  void unbind(const PinID& pin) override { keeper_->unbind(pin); }
  bool keepsDrawing(std::uint32_t windowID) const override { return keeper_->keepsDrawing(windowID); }
  void restoreAll() override { keeper_->restoreAll(); }

 private:
  std::shared_ptr<CoveredSourceKeeper> keeper_;
};

}  // namespace zelvora
