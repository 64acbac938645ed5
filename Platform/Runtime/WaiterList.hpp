// WaiterList: tasks waiting for something to become available, woken first come, first served.
// A waiter whose task is cancelled leaves with `cancelled` and is skipped. Destroying the list
// wakes whoever still waits as `broken`. Any thread.
#pragma once

#include <cstddef>
#include <deque>
#include <mutex>

#include "Platform/Base/Result.hpp"
#include "Platform/Runtime/Continuation.hpp"

namespace zelvora::runtime {

class WaiterList {
 public:
  WaiterList() = default;
  WaiterList(const WaiterList&) = delete;
  WaiterList& operator=(const WaiterList&) = delete;

  // Waits until resumeFirst() or resumeAll() wakes this caller. Call from a task; the list must
  // outlive the wait.
  Async<Result<void, WaitError>> wait();
  // Wakes the longest-waiting live waiter; false when there was none.
  bool resumeFirst();
  // Wakes every waiter; returns how many were woken.
  std::size_t resumeAll();
  // Waiters not yet woken or cancelled.
  std::size_t count() const;

 private:
  mutable std::mutex mutex_;
  std::deque<Continuation<void>> waiters_;
};

}  // namespace zelvora::runtime
