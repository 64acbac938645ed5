// FakeSourceHiding: source hiding for coordinator tests. Every operation records its arguments
// (and its name, in call order, in `log`) and answers what the test prepared; any of them can be
// held to show what the coordinator does while source hiding has not answered yet. Like the port
// over the manager, every call reaches it on its own serial executor, later in the turn order than
// the caller, and the caller resumes on its own executor. Installing the hidden-source observer
// calls it at once with the standing snapshot, as the manager does; the observer is kept, so the
// test can publish snapshots. Test thread only.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "PinCore/testing/FakeOperation.hpp"
#include "PinEngine/CoordinatorHidingPort.hpp"
#include "Platform/Runtime/CallOn.hpp"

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
        onRestoreAllAndStop(env, "SourceHiding.restoreAllAndStop", Done{}),
        onObserveHiddenSources(env, "SourceHiding.observeHiddenSources", Done{}),
        executor_(env.makeSerial("FakeSourceHiding")) {}

  runtime::Async<void> bindPin(PinID pin, AppWindow window, bool autoHide) override {
    auto work = [this, pin, window, autoHide] {
      log.emplace_back("bindPin");
      return onBindPin(pin, window.id, autoHide);
    };
    co_await runtime::callOn(executor_, std::move(work));
  }
  runtime::Async<void> setAutoHide(bool autoHide, PinID pin, std::optional<AppWindow> fallbackWindow) override {
    auto work = [this, autoHide, pin, fallback = fallbackWindow.has_value()] {
      log.emplace_back("setAutoHide");
      return onSetAutoHide(autoHide, pin, fallback);
    };
    co_await runtime::callOn(executor_, std::move(work));
  }
  runtime::Async<void> unbindPin(PinID pin) override {
    auto work = [this, pin] {
      log.emplace_back("unbindPin");
      return onUnbindPin(pin);
    };
    co_await runtime::callOn(executor_, std::move(work));
  }
  runtime::Async<void> handlePinReportedHidden(PinID pin) override {
    auto work = [this, pin] {
      log.emplace_back("handlePinReportedHidden");
      return onPinReportedHidden(pin);
    };
    co_await runtime::callOn(executor_, std::move(work));
  }
  runtime::Async<void> expandInPlace(PinID pin, AppWindow window, Rect targetRegion, Rect pinFrame) override {
    auto work = [this, pin, window, targetRegion, pinFrame] {
      log.emplace_back("expandInPlace");
      return onExpandInPlace(pin, window.id, targetRegion, pinFrame);
    };
    co_await runtime::callOn(executor_, std::move(work));
  }
  runtime::Async<std::set<PinID>> restoreAllHidden() override {
    auto work = [this] {
      log.emplace_back("restoreAllHidden");
      return onRestoreAllHidden();
    };
    co_return co_await runtime::callOn(executor_, std::move(work));
  }
  runtime::Async<void> setTakeOverSystemHiding(bool enabled) override {
    auto work = [this, enabled] {
      log.emplace_back("setTakeOverSystemHiding");
      return onSetTakeOver(enabled);
    };
    co_await runtime::callOn(executor_, std::move(work));
  }
  runtime::Async<void> restoreAllAndStop() override {
    auto work = [this] {
      log.emplace_back("restoreAllAndStop");
      return onRestoreAllAndStop();
    };
    co_await runtime::callOn(executor_, std::move(work));
  }
  // Installs and calls the observer at once; the answer (the snapshot standing at the install)
  // comes back once onObserveHiddenSources answers, which the test may hold.
  runtime::Async<HiddenSourcesSnapshot> observeHiddenSources(HiddenSourcesObserver installed) override {
    auto work = [this, installed = std::move(installed)]() mutable { return install(std::move(installed)); };
    co_return co_await runtime::callOn(executor_, std::move(work));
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
  FakeAsyncOperation<Done> onObserveHiddenSources;
  std::vector<std::string> log;
  HiddenSourcesSnapshot current;
  HiddenSourcesObserver observer;

 private:
  runtime::Async<HiddenSourcesSnapshot> install(HiddenSourcesObserver installed) {
    log.emplace_back("observeHiddenSources");
    observer = std::move(installed);
    HiddenSourcesSnapshot standing = current;
    if (observer) observer(standing);
    co_await onObserveHiddenSources();
    co_return standing;
  }

  runtime::Executor executor_;
};

}  // namespace zelvora::testing
