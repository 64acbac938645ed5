// PinRuntimeControlling: what the pin coordinator asks of one capture pin's runtime (start, stop,
// pause, alert and target changes, the bound source window), and PinRuntimeFactory, which makes a
// runtime from a pin's capture spec and the four callbacks through which the runtime reports.
// The coordinator calls a runtime from main-actor tasks; each operation runs on the runtime's own
// executor and resumes the caller on the caller's executor.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "PinCore/AppWindow.hpp"
#include "PinCore/CaptureSpec.hpp"
#include "PinCore/ElementHandle.hpp"
#include "PinCore/EngineServices.hpp"
#include "PinCore/PinEvent.hpp"
#include "PinEngine/CaptureRefinement.hpp"
#include "Platform/Runtime/Executor.hpp"

namespace zelvora {

class PinRuntimeControlling {
 public:
  virtual ~PinRuntimeControlling() = default;

  // Publishes the first state and, unless paused, begins binding the source window. Nothing once
  // stopped.
  virtual runtime::Async<void> start() = 0;
  // Ends binding, capture and every loop; once it returns, the runtime reports nothing more.
  virtual runtime::Async<void> stop() = 0;
  // No effect when unchanged or stopped.
  virtual runtime::Async<void> setPaused(bool paused) = 0;
  virtual runtime::Async<void> updateAlert(ChangeAlert alert) = 0;
  // Takes effect at the next crop and lookup.
  virtual runtime::Async<void> updateTarget(TargetSpec target) = 0;
  // The window the runtime is bound to now; nothing while it is not bound.
  virtual runtime::Async<std::optional<AppWindow>> sourceWindow() = 0;
};

// Everything a runtime is made from.
struct PinRuntimeSetup {
  PinID id;
  CaptureSpec capture;  // its refresh is the one to use
  EngineServices services;
  std::optional<AppWindow> window;      // without one the runtime searches by the source identity
  std::optional<ElementHandle> handle;  // the picked element, handed over to the runtime
  bool paused = false;
  // True when that window keeps drawing while covered or on another space. Called on the
  // runtime's executor.
  std::function<bool(std::uint32_t windowID)> keepsDrawingOffscreen;
  // Every event in emission order, on the runtime's executor; never blocks.
  std::function<void(PinEvent)> onEvent;
  // The runtime changed its own target; on the runtime's executor.
  std::function<void(CaptureRefinement)> onRefine;
  // The runtime has bound its source window; called on the main actor.
  std::function<void(AppWindow)> onSourceResolved;
};

// Makes an idle runtime: nothing runs before start().
using PinRuntimeFactory = std::function<std::shared_ptr<PinRuntimeControlling>(PinRuntimeSetup)>;

}  // namespace zelvora
