#include "Platform/Runtime/testing/TestEnv.hpp"

#include <gtest/gtest.h>

#include <asio/io_context.hpp>
#include <asio/strand.hpp>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>

#include "Platform/Runtime/FailureText.hpp"

namespace zelvora::runtime {

namespace {
// 2024-01-01 00:00:00 UTC: a fixed, ordinary date for tests that read the wall clock.
constexpr double kInitialWallSeconds = 725760000.0;
// Work that keeps queueing more work forever would hang runUntilIdle(); this many rounds is far
// beyond any real test.
constexpr int kMaxIdleRounds = 100000;
}  // namespace

struct TestEnv::Impl {
  asio::io_context context{1};
  Executor main = asio::make_strand(context);
  Instant now{};
  WallTime wall{WallTime::duration(kInitialWallSeconds)};
  HostTime host{};
  TimerId nextTimer = 1;
  // Ordered by deadline, then by start order, so equal deadlines fire in the order they were set.
  std::map<std::pair<Instant, TimerId>, UniqueFunction<void()>> timers;
  std::unordered_map<TimerId, Instant> deadlines;

  // Fires every timer due at `now`; returns how many fired.
  std::size_t fireDueTimers() {
    std::size_t fired = 0;
    while (!timers.empty() && timers.begin()->first.first <= now) {
      auto node = timers.extract(timers.begin());
      deadlines.erase(node.key().second);
      node.mapped()();
      ++fired;
    }
    return fired;
  }

  std::optional<Instant> nextDeadline() const {
    if (timers.empty()) return std::nullopt;
    return timers.begin()->first.first;
  }

  // Clocks only move forward: work consumed inside a step may already have passed its target.
  void moveClocksTo(Instant target) {
    if (target <= now) return;
    const auto delta = target - now;
    now = target;
    host += delta;
    wall += std::chrono::duration_cast<WallTime::duration>(delta);
  }
};

TestEnv::TestEnv() : impl_(std::make_unique<Impl>()) {}

TestEnv::~TestEnv() {
  runUntilIdle();
  if (auto report = leftoverTaskReport(); !report.empty()) ADD_FAILURE() << report;
  // Pending timers own suspended coroutines, which hold work on the context: free them first.
  auto timers = std::move(impl_->timers);
  impl_->timers.clear();
  impl_->deadlines.clear();
  timers.clear();
  impl_.reset();
}

Executor TestEnv::mainActor() { return impl_->main; }
Executor TestEnv::concurrent() { return impl_->context.get_executor(); }
Executor TestEnv::makeSerial(std::string_view) { return asio::make_strand(impl_->context); }
Executor TestEnv::io() { return impl_->context.get_executor(); }

Instant TestEnv::now() const { return impl_->now; }
WallTime TestEnv::wallNow() const { return impl_->wall; }
HostTime TestEnv::hostNow() const { return impl_->host; }

void TestEnv::runUntilIdle() {
  for (int round = 0; round < kMaxIdleRounds; ++round) {
    impl_->context.restart();
    const auto ran = impl_->context.poll() + impl_->fireDueTimers();
    if (ran == 0) return;
  }
  ADD_FAILURE() << "runUntilIdle: work keeps queueing more work and never settles";
}

void TestEnv::advance(Duration duration) {
  const auto target = impl_->now + duration;
  runUntilIdle();
  for (auto next = impl_->nextDeadline(); next && *next <= target; next = impl_->nextDeadline()) {
    if (*next > impl_->now) impl_->moveClocksTo(*next);
    runUntilIdle();
  }
  impl_->moveClocksTo(target);
  runUntilIdle();
}

void TestEnv::consume(Duration duration) {
  if (duration > Duration::zero()) impl_->moveClocksTo(impl_->now + duration);
}

void TestEnv::runSynchronously(const Executor&, UniqueFunction<void()> work) { work(); }

void TestEnv::setWallTime(WallTime time) { impl_->wall = time; }

std::size_t TestEnv::pendingTimerCount() const { return impl_->timers.size(); }

std::string TestEnv::leftoverTaskReport() {
  const auto labels = tasks().aliveLabels();
  if (labels.empty()) return {};
  std::string report = "tasks left alive at the end of the test:";
  for (const auto& label : labels) report += " \"" + label + "\"";
  return report;
}

TimerId TestEnv::startTimer(Instant deadline, UniqueFunction<void()> onDeadline) {
  const auto id = impl_->nextTimer++;
  impl_->timers.emplace(std::pair(deadline, id), std::move(onDeadline));
  impl_->deadlines.emplace(id, deadline);
  return id;
}

void TestEnv::cancelTimer(TimerId timer) {
  const auto found = impl_->deadlines.find(timer);
  if (found == impl_->deadlines.end()) return;
  auto node = impl_->timers.extract(std::pair(found->second, timer));
  impl_->deadlines.erase(found);
  // `node` goes last: freeing the callback may run destructors that reach back into this Env.
}

void TestEnv::reportTaskFailure(std::string_view label, std::exception_ptr failure) {
  ADD_FAILURE() << "task \"" << label << "\" failed: " << failureText(failure);
}

}  // namespace zelvora::runtime
