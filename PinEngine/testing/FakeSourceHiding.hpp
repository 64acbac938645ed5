// FakeSourceHiding: source hiding for coordinator tests. Every operation records its arguments
// (and its name, in call order, in `log`) and answers what the test prepared; any of them can be
// held to show what the coordinator does while source hiding has not answered yet. The hidden-
// source observer the coordinator installs is kept, so the test can publish snapshots.
// Test thread only.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "PinCore/testing/FakeOperation.hpp"
#include "PinEngine/CoordinatorHidingPort.hpp"

namespace zelvora::testing {

class FakeSourceHiding final : public SourceHidingPort {
 public:
  explicit FakeSourceHiding(runtime::Env& env)
      : onBindPin(env, "SourceHiding.bindPin", Done{}),
        onSetAutoHide(env, "SourceHiding.setAutoHide", Done{}),
        onUnbindPin(env, "SourceHiding.unbindPin", Done{}),
        onPinReportedHidden(env, "SourceHiding.handlePinReportedHidden", Done{}),
        onExpandInPlace(env, "SourceHiding.expandInPlace", Done{}),
        onRestoreAllHidden(env, "SourceHiding.restoreAllHidden", std::set<PinID>{}),
        onSetTakeOver(env, "SourceHiding.setTakeOverSystemHiding", Done{}),
        onRestoreAllAndStop(env, "SourceHiding.restoreAllAndStop", Done{}) {}

  runtime::Async<void> bindPin(PinID pin, AppWindow window, bool autoHide) override {
    log.emplace_back("bindPin");
    return discardAnswer(onBindPin(pin, window.id, autoHide));
  }
  runtime::Async<void> setAutoHide(bool autoHide, PinID pin, std::optional<AppWindow> fallbackWindow) override {
    log.emplace_back("setAutoHide");
    return discardAnswer(onSetAutoHide(autoHide, pin, fallbackWindow.has_value()));
  }
  runtime::Async<void> unbindPin(PinID pin) override {
    log.emplace_back("unbindPin");
    return discardAnswer(onUnbindPin(pin));
  }
  runtime::Async<void> handlePinReportedHidden(PinID pin) override {
    log.emplace_back("handlePinReportedHidden");
    return discardAnswer(onPinReportedHidden(pin));
  }
  runtime::Async<void> expandInPlace(PinID pin, AppWindow window, Rect targetRegion, Rect pinFrame) override {
    log.emplace_back("expandInPlace");
    return discardAnswer(onExpandInPlace(pin, window.id, targetRegion, pinFrame));
  }
  runtime::Async<std::set<PinID>> restoreAllHidden() override {
    log.emplace_back("restoreAllHidden");
    return onRestoreAllHidden();
  }
  runtime::Async<void> setTakeOverSystemHiding(bool enabled) override {
    log.emplace_back("setTakeOverSystemHiding");
    return discardAnswer(onSetTakeOver(enabled));
  }
  runtime::Async<void> restoreAllAndStop() override {
    log.emplace_back("restoreAllAndStop");
    return discardAnswer(onRestoreAllAndStop());
  }
  runtime::Async<HiddenSourcesSnapshot> observeHiddenSources(HiddenSourcesObserver installed) override {
    log.emplace_back("observeHiddenSources");
    observer = std::move(installed);
    return answer(current);
  }

  // What source hiding would report to its observer.
  void publish(const HiddenSourcesSnapshot& snapshot) {
    current = snapshot;
    if (observer) observer(snapshot);
  }

  std::size_t count(const std::string& operation) const {
    std::size_t found = 0;
    for (const auto& entry : log) found += entry == operation ? 1 : 0;
    return found;
  }

  FakeAsyncOperation<Done, PinID, std::uint32_t, bool> onBindPin;
  FakeAsyncOperation<Done, bool, PinID, bool> onSetAutoHide;  // the last: whether a fallback window came
  FakeAsyncOperation<Done, PinID> onUnbindPin;
  FakeAsyncOperation<Done, PinID> onPinReportedHidden;
  FakeAsyncOperation<Done, PinID, std::uint32_t, Rect, Rect> onExpandInPlace;
  FakeAsyncOperation<std::set<PinID>> onRestoreAllHidden;
  FakeAsyncOperation<Done, bool> onSetTakeOver;
  FakeAsyncOperation<Done> onRestoreAllAndStop;
  std::vector<std::string> log;
  HiddenSourcesSnapshot current;
  HiddenSourcesObserver observer;

 private:
  static runtime::Async<HiddenSourcesSnapshot> answer(HiddenSourcesSnapshot snapshot) { co_return snapshot; }
};

}  // namespace zelvora::testing
