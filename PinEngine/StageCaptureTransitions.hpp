// StageCaptureTransitions: the one channel through which source hiding tells the capture layer that
// a window arrived on the off-screen stage or is about to leave it. Each notice runs as a task of its
// own, chained per window so that one window's notices reach capture in the order issued; a window
// is announced at most once per stay, a leave is sent only for an announced window and waits at most
// `enterWaitLimit` for the notice before it, and an enter that returns after its window has left is
// followed by one more leave. enter() and leave() never wait for capture: any thread, any executor.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "PinCore/CapturePorts.hpp"
#include "PinEngine/EngineLog.hpp"
#include "Platform/Runtime/Env.hpp"
#include "Platform/Runtime/SharedResult.hpp"

namespace zelvora {

class StageCaptureTransitions {
 public:
  static constexpr const char* logCategory = "hiding";

  // One notice in flight, or a wait for one. Copies share it.
  class Pending {
   public:
    // Returns once the notice has finished (or when the waiting task is cancelled).
    runtime::Async<void> finished() const;
    // True when it finished within `limit`. The notice itself is never cancelled.
    runtime::Async<bool> finishedWithin(runtime::Env& env, runtime::Duration limit) const;
    bool isFinished() const { return done_.peek().has_value(); }

   private:
    friend class StageCaptureTransitions;
    void markFinished() const { done_.fulfil(true); }

    runtime::SharedResult<bool> done_;
  };

  // Without a capture control every operation does nothing.
  StageCaptureTransitions(runtime::Env& env, std::shared_ptr<OffstageCaptureControl> captureControl,
                          runtime::Duration enterWaitLimit, EngineLog log);

  // Announces the window on the stage, once per stay.
  void enter(std::uint32_t windowID);
  // Sends a leave for an announced window; for a window that is not announced but has a notice in
  // flight, gives a wait of at most the limit for it; otherwise nothing. Await what it gives before
  // moving the window off the stage.
  std::optional<Pending> leave(std::uint32_t windowID);
  // Waits until every notice issued before the call has finished.
  runtime::Async<void> settle() const;

  bool isAnnounced(std::uint32_t windowID) const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace zelvora
