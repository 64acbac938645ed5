#include "PinSystem/SnapshotScheduler.hpp"

#include <vector>

#include "PinSystem/SnapshotCapture.hpp"
#include "Platform/Runtime/Task.hpp"

namespace zelvora {

std::shared_ptr<SnapshotScheduler> SnapshotScheduler::create(runtime::Env& env, DemandCallback onKeepaliveDemandChange) {
  return std::shared_ptr<SnapshotScheduler>(new SnapshotScheduler(env, std::move(onKeepaliveDemandChange)));
}

SnapshotScheduler::SnapshotScheduler(runtime::Env& env, DemandCallback onKeepaliveDemandChange)
    : env_(env), queue_(env.makeSerial("zelvora.snapshot-clock")), onKeepaliveDemandChange_(std::move(onKeepaliveDemandChange)) {}

SnapshotScheduler::~SnapshotScheduler() {
  std::unique_ptr<runtime::RepeatingTimer> timer;
  {
    std::lock_guard lock(lock_);
    timer = std::move(timer_);
  }
}

void SnapshotScheduler::add(const std::shared_ptr<SnapshotCapture>& engine) {
  std::lock_guard lock(lock_);
  // Checked under the engine's lock while the scheduler's is held: an engine that ended between its
  // join and this call has already been removed, and must not come back.
  if (engine->isFinished()) return;
  members_[engine.get()] = engine;
  if (!timer_) {
    std::weak_ptr<SnapshotScheduler> weak = weak_from_this();
    auto tick = [weak] {
      if (auto scheduler = weak.lock()) scheduler->fire();
    };
    timer_ = std::make_unique<runtime::RepeatingTimer>(env_, queue_, kInterval, kLeeway, std::move(tick));
    timer_->start();
  }
  syncKeepaliveLocked();
}

void SnapshotScheduler::remove(const SnapshotCapture& engine) {
  std::unique_ptr<runtime::RepeatingTimer> cancelled;
  {
    std::lock_guard lock(lock_);
    members_.erase(&engine);
    if (members_.empty() && timer_) {
      timer_->stop();
      cancelled = std::move(timer_);
    }
    syncKeepaliveLocked();
  }
}

void SnapshotScheduler::syncKeepalive() {
  std::lock_guard lock(lock_);
  syncKeepaliveLocked();
}

void SnapshotScheduler::syncKeepaliveLocked() {
  bool demand = false;
  for (const auto& [identity, engine] : members_) {
    if (engine->takesScreenshots()) {
      demand = true;
      break;
    }
  }
  if (demand == keepaliveActive_) return;
  keepaliveActive_ = demand;
  if (onKeepaliveDemandChange_) onKeepaliveDemandChange_(demand);
}

void SnapshotScheduler::fire() {
  int tick = 0;
  std::vector<std::shared_ptr<SnapshotCapture>> engines;
  {
    std::lock_guard lock(lock_);
    tick = ++count_;
    engines.reserve(members_.size());
    for (const auto& [identity, engine] : members_) engines.push_back(engine);
  }
  const auto now = env_.wallNow();
  for (const auto& engine : engines) {
    if (!engine->isDueOnTick(tick, now)) continue;
    runtime::TaskBody shot = [engine]() -> runtime::Async<void> { co_await engine->shootOnClock(); };
    runtime::spawn(env_, env_.concurrent(), "snapshot clock shot", std::move(shot));
  }
}

std::size_t SnapshotScheduler::memberCount() const {
  std::lock_guard lock(lock_);
  return members_.size();
}

bool SnapshotScheduler::hasTimer() const {
  std::lock_guard lock(lock_);
  return timer_ != nullptr;
}

int SnapshotScheduler::tickCount() const {
  std::lock_guard lock(lock_);
  return count_;
}

bool SnapshotScheduler::keepaliveActive() const {
  std::lock_guard lock(lock_);
  return keepaliveActive_;
}

}  // namespace zelvora
