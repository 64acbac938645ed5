// SnapshotScheduler: the one snapshot clock of the process. A one-second timer (50 ms leeway) on the
// serial queue "zelvora.snapshot-clock" asks every registered snapshot engine for a shot: every tick
// while its picture is new, troubled or changed within 20 s, every even tick otherwise. Each shot
// runs in a task of its own on the concurrent executor, never on the clock's queue, so a slow
// screenshot never holds up the clock. It also tells its owner whether any engine takes screenshots
// (the keep-alive demand), on every change.
//
// Registration, removal and demand checks may come from any thread; ticks run on the clock's queue.
// Lock order: the scheduler's lock before an engine's and before the keep-alive's, never the other
// way (an engine never calls into the scheduler while holding its own lock). Own it by
// std::shared_ptr (the timer holds it weakly).
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

#include "Platform/Runtime/Env.hpp"
#include "Platform/Runtime/RepeatingTimer.hpp"

namespace zelvora {

class SnapshotCapture;

class SnapshotScheduler : public std::enable_shared_from_this<SnapshotScheduler> {
 public:
  static constexpr runtime::Duration kInterval = std::chrono::seconds(1);
  static constexpr runtime::Duration kLeeway = std::chrono::milliseconds(50);

  using DemandCallback = std::function<void(bool)>;

  // `onKeepaliveDemandChange` is called with the scheduler's lock held and must not call back into
  // the scheduler. `env` must outlive the scheduler.
  static std::shared_ptr<SnapshotScheduler> create(runtime::Env& env, DemandCallback onKeepaliveDemandChange);
  ~SnapshotScheduler();
  SnapshotScheduler(const SnapshotScheduler&) = delete;
  SnapshotScheduler& operator=(const SnapshotScheduler&) = delete;

  // Registers an engine and starts the timer when it is the first; an engine that has already ended
  // is ignored (it would otherwise stay registered for good). Registering again changes nothing
  // but the demand check.
  void add(const std::shared_ptr<SnapshotCapture>& engine);
  // Unregisters an engine; the last one out cancels the timer.
  void remove(const SnapshotCapture& engine);
  // Recomputes the keep-alive demand; for callers that changed an engine's stage state.
  void syncKeepalive();
  // One tick; runs on the clock's queue.
  void fire();

  // --- Read back ---
  std::size_t memberCount() const;
  bool hasTimer() const;
  int tickCount() const;
  bool keepaliveActive() const;

 private:
  SnapshotScheduler(runtime::Env& env, DemandCallback onKeepaliveDemandChange);
  void syncKeepaliveLocked();

  runtime::Env& env_;
  const runtime::Executor queue_;
  const DemandCallback onKeepaliveDemandChange_;

  mutable std::mutex lock_;
  std::map<const SnapshotCapture*, std::shared_ptr<SnapshotCapture>> members_;
  std::unique_ptr<runtime::RepeatingTimer> timer_;
  int count_ = 0;
  bool keepaliveActive_ = false;
};

}  // namespace zelvora
