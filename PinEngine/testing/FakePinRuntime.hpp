// FakePinRuntime: a pin runtime for coordinator tests. It records what the coordinator asks of it
// and lets the test speak for it through the callbacks it was made with (events, refinements, a
// resolved source window). FakePinRuntimes makes them and keeps every one in creation order.
// Test thread only.
#pragma once

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "PinEngine/PinRuntimeControlling.hpp"

namespace zelvora::testing {

class FakePinRuntime final : public PinRuntimeControlling {
 public:
  // Bound from the start to the window it was given, as a runtime is.
  explicit FakePinRuntime(PinRuntimeSetup made) : setup(std::move(made)), boundWindow(setup.window) {}

  runtime::Async<void> start() override {
    calls.emplace_back("start");
    co_return;
  }
  runtime::Async<void> stop() override {
    calls.emplace_back("stop");
    co_return;
  }
  runtime::Async<void> setPaused(bool paused) override {
    calls.emplace_back(paused ? "setPaused(true)" : "setPaused(false)");
    co_return;
  }
  runtime::Async<void> updateAlert(ChangeAlert alert) override {
    calls.emplace_back("updateAlert");
    alerts.push_back(alert);
    co_return;
  }
  runtime::Async<void> updateTarget(TargetSpec target) override {
    calls.emplace_back("updateTarget");
    targets.push_back(std::move(target));
    co_return;
  }
  runtime::Async<std::optional<AppWindow>> sourceWindow() override {
    calls.emplace_back("sourceWindow");
    co_return boundWindow;
  }

  // Speaking for the runtime.
  void emit(PinEvent event) const { setup.onEvent(std::move(event)); }
  void emitState(PinState state) const { emit(PinEvent::state(setup.id, state)); }
  void refine(CaptureRefinement refinement) const { setup.onRefine(std::move(refinement)); }
  // Binds the window and reports it, as the runtime does on the main actor.
  void resolve(const AppWindow& window) {
    boundWindow = window;
    setup.onSourceResolved(window);
  }

  bool wasStopped() const { return std::find(calls.begin(), calls.end(), "stop") != calls.end(); }

  PinRuntimeSetup setup;
  std::vector<std::string> calls;
  std::vector<ChangeAlert> alerts;
  std::vector<TargetSpec> targets;
  std::optional<AppWindow> boundWindow;
};

class FakePinRuntimes {
 public:
  PinRuntimeFactory factory() {
    return [this](PinRuntimeSetup setup) {
      auto runtime = std::make_shared<FakePinRuntime>(std::move(setup));
      made.push_back(runtime);
      return runtime;
    };
  }

  // The runtimes made for one pin, oldest first.
  std::vector<std::shared_ptr<FakePinRuntime>> of(const PinID& id) const {
    std::vector<std::shared_ptr<FakePinRuntime>> runtimes;
    for (const auto& runtime : made) {
      if (runtime->setup.id == id) runtimes.push_back(runtime);
    }
    return runtimes;
  }
  std::shared_ptr<FakePinRuntime> latest(const PinID& id) const {
    auto runtimes = of(id);
    return runtimes.empty() ? nullptr : runtimes.back();
  }

  std::vector<std::shared_ptr<FakePinRuntime>> made;
};

}  // namespace zelvora::testing
