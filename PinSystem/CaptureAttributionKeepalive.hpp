// CaptureAttributionKeepalive: keeps one minimal capture stream of the program open while the
// snapshot clock reports demand for it. It follows the demand flag, keeps the stream a little
// longer after demand ends, reopens with a growing delay after a failed open or a stop by the
// system, and drops the results of opens, closes and retries that later decisions overtook
// (generation and token numbers). Best effort: failures are logged, never reported to callers.
//
// Owned by std::shared_ptr; its tasks and the stream's stop callback hold it weakly, so nothing
// reaches it once it is released, and its release closes the stream. setActive() may be called
// from any thread (the snapshot clock calls it under its own lock); one mutex guards every field
// and is never held across a wait.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <variant>

#include "PinSystem/CaptureServices.hpp"
#include "PinSystem/KeepaliveStream.hpp"
#include "Platform/Base/Result.hpp"
#include "Platform/Foundation/SystemLogger.hpp"
#include "Platform/Runtime/Clocks.hpp"
#include "Platform/Runtime/Env.hpp"
#include "Platform/Runtime/SharedResult.hpp"
#include "Platform/Runtime/Task.hpp"

namespace zelvora {

class CaptureAttributionKeepalive : public std::enable_shared_from_this<CaptureAttributionKeepalive> {
 public:
  struct Timing {
    // How long the stream stays open after demand has ended; zero or less closes it at once.
    runtime::Duration stopDelay{};
    // Base delay before reopening after a failed open or a stop by the system; absent: never.
    std::optional<runtime::Duration> retryDelay = std::nullopt;
    // Upper bound of every retry delay.
    runtime::Duration maxRetryDelay{};
    // Retries scheduled in a row before giving up; a good open and every setActive() reset the count.
    std::int64_t maxConsecutiveRetries = 0;
  };

  // Called, from any thread, when the system stops an open stream.
  using UnexpectedStop = std::function<void()>;
  using OpenResult = Result<std::shared_ptr<KeepaliveStreamHandle>, KeepaliveStreamFailure>;
  // Opens a stream that reports a stop by the system through the callback.
  using StreamFactory = std::function<runtime::Async<OpenResult>(UnexpectedStop onUnexpectedStop)>;

  // Opens nothing yet. `env` must outlive the keepalive and its tasks.
  static std::shared_ptr<CaptureAttributionKeepalive> create(runtime::Env& env, foundation::Logger log, Timing timing,
                                                            StreamFactory makeStream);
  // The keepalive over the capture service: its streams are SCKeepaliveStreams.
  static std::shared_ptr<CaptureAttributionKeepalive> live(CaptureServices services, Timing timing);
  // Closes the stream in the background; an open still running is stopped when it completes.
  ~CaptureAttributionKeepalive();
  CaptureAttributionKeepalive(const CaptureAttributionKeepalive&) = delete;
  CaptureAttributionKeepalive& operator=(const CaptureAttributionKeepalive&) = delete;

  // Follows the demand; never waits for a stream.
  void setActive(bool active);

  // --- Read back ---
  enum class Phase { stopped, starting, running };
  Phase phase() const;
  bool isDesired() const;
  std::int64_t consecutiveRetries() const;
  bool hasPendingClose() const;
  bool hasPendingRetry() const;
  // Stops of unwanted streams not yet finished.
  std::size_t pendingStopCount() const;

 private:
  struct Stopped {};
  struct Starting {
    std::uint64_t generation = 0;
    runtime::TaskHandle task;
  };
  struct Running {
    std::uint64_t generation = 0;
    std::shared_ptr<KeepaliveStreamHandle> handle;
  };
  using State = std::variant<Stopped, Starting, Running>;

  CaptureAttributionKeepalive(runtime::Env& env, foundation::Logger log, Timing timing, StreamFactory makeStream);

  // The open task of one generation; holds the keepalive only between its waits.
  static runtime::Async<void> openStream(std::weak_ptr<CaptureAttributionKeepalive> weak, std::uint64_t generation);
  // A step that acts only while its token is still the current one (the delayed close, the retry).
  using TokenStep = void (CaptureAttributionKeepalive::*)(std::uint64_t token);
  // The task of a delayed close or a retry: sleeps, then runs `step` unless it was cancelled.
  static runtime::Async<void> fireAfterDelay(std::weak_ptr<CaptureAttributionKeepalive> weak, runtime::Env* env,
                                             runtime::Duration delay, std::uint64_t token, TokenStep step);

  // Each *Locked step runs with `lock_` held.
  void startLocked();
  void scheduleStopDelayLocked();
  void cancelStopDelayLocked();
  void teardownCurrentLocked();
  // Stops an unwanted handle in a task of its own; its result tells when the stop has finished.
  runtime::SharedResult<bool> detachStopLocked(std::shared_ptr<KeepaliveStreamHandle> handle);
  void scheduleRetryLocked();
  void cancelRetryLocked();
  runtime::Duration retryDelayLocked() const;
  bool isStartingLocked(std::uint64_t generation) const;

  void openFailed(std::uint64_t generation);
  // Takes an opened handle into the state, or stops it when it is no longer wanted.
  std::optional<runtime::SharedResult<bool>> opened(std::uint64_t generation, std::shared_ptr<KeepaliveStreamHandle> handle);
  void handleUnexpectedStop(std::uint64_t generation);
  void fireStopDelay(std::uint64_t token);
  void fireRetry(std::uint64_t token);
  void finishPendingStop(std::uint64_t key);

  runtime::Env& env_;
  const foundation::Logger log_;
  const Timing timing_;
  const StreamFactory makeStream_;

  mutable std::mutex lock_;
  bool desired_ = false;
  std::uint64_t generation_ = 0;
  State state_ = Stopped{};
  std::uint64_t stopToken_ = 0;
  std::optional<runtime::TaskHandle> stopDelayTask_;
  std::uint64_t retryToken_ = 0;
  std::optional<runtime::TaskHandle> retryTask_;
  std::int64_t consecutiveRetries_ = 0;
  // Stops of streams no longer wanted, by a key of their own; each removes itself when done.
  std::map<std::uint64_t, runtime::TaskHandle> pendingStops_;
  std::uint64_t nextStopKey_ = 0;
};

}  // namespace zelvora
