// FakePinRuntime: a pin runtime for coordinator tests. It records what the coordinator asks of it
// and lets the test speak for it through the callbacks it was made with (events, refinements, a
// resolved source window). Like the real runtime, every call reaches it on its own serial
// executor, later in the turn order than the caller, and the caller resumes on its own executor:
// calls from several tasks of one turn overlap as they do in the product. FakePinRuntimes makes
// them and keeps every one in creation order. The records are written on the runtime's executor;
// read them once the environment is idle.
#pragma once

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "PinEngine/PinRuntimeControlling.hpp"
#include "Platform/Runtime/CallOn.hpp"
#include "Platform/Runtime/Env.hpp"

namespace zelvora::testing {

class FakePinRuntime final : public PinRuntimeControlling {
 public:
  // Bound from the start to the window it was given, as a runtime is.
  FakePinRuntime(runtime::Env& env, PinRuntimeSetup made)
      : setup(std::move(made)), boundWindow(setup.window), executor_(env.makeSerial("FakePinRuntime")) {}

  runtime::Async<void> start() override {
    auto work = [this] { calls.emplace_back("start"); };
    co_await runtime::callOn(executor_, std::move(work));
  }
  runtime::Async<void> stop() override {
    auto work = [this] { calls.emplace_back("stop"); };
    co_await runtime::callOn(executor_, std::move(work));
  }
  runtime::Async<void> setPaused(bool paused) override {
    auto work = [this, paused] { calls.emplace_back(paused ? "setPaused(true)" : "setPaused(false)"); };
    co_await runtime::callOn(executor_, std::move(work));
  }
  runtime::Async<void> updateAlert(ChangeAlert alert) override {
    auto work = [this, alert] {
      calls.emplace_back("updateAlert");
      alerts.push_back(alert);
    };
    co_await runtime::callOn(executor_, std::move(work));
  }
  runtime::Async<void> updateTarget(TargetSpec target) override {
    auto work = [this, target = std::move(target)] {
      calls.emplace_back("updateTarget");
      targets.push_back(target);
    };
    co_await runtime::callOn(executor_, std::move(work));
  }
  runtime::Async<std::optional<AppWindow>> sourceWindow() override {
    auto work = [this] {
      calls.emplace_back("sourceWindow");
      return boundWindow;
    };
    co_return co_await runtime::callOn(executor_, std::move(work));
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

 private:
  runtime::Executor executor_;
};

class FakePinRuntimes {
 public:
  explicit FakePinRuntimes(runtime::Env& env) : env_(env) {}

  PinRuntimeFactory factory() {
    return [this](PinRuntimeSetup setup) {
      auto runtime = std::make_shared<FakePinRuntime>(env_, std::move(setup));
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

 private:
  runtime::Env& env_;
};

}  // namespace zelvora::testing
