// WorkspaceObserving: the port that reports application activations, hides and terminations,
// window minimising and Dock-icon clicks to source hiding, as one stream in the order observed.
// Implementations accept calls from any executor; the asynchronous ones resume the caller on its
// own executor. The stream may be read from any task, by one reader.
#pragma once

#include <cstdint>
#include <set>

#include "PinCore/WorkspaceEvent.hpp"
#include "Platform/Runtime/Channel.hpp"
#include "Platform/Runtime/Executor.hpp"

namespace zelvora {

class WorkspaceObserving {
 public:
  virtual ~WorkspaceObserving() = default;

  // The same stream on every call; closed when observation stops.
  virtual runtime::Channel<WorkspaceEvent> events() = 0;
  // The applications whose minimising and Dock-icon clicks are watched from now on.
  virtual runtime::Async<void> setTrackedPIDs(std::set<std::int32_t> pids) = 0;
  // Ends observation and closes the stream.
  virtual runtime::Async<void> stop() = 0;
};

}  // namespace zelvora
