// X11AtspiThread: the one thread on which this backend uses libatspi. libatspi is not thread-safe
// and keeps its bus connection on a GLib main context; this thread runs that context, so the
// calls the backend makes and the AT-SPI events it listens to are all handled here, one at a time.
// Callers on any thread hand it work and wait for the answer, never longer than the messaging
// time-out: libatspi's own calls carry it, and a caller whose work has to wait behind another's
// also counts it on the environment's clock; past it the caller gets cannotComplete and its work,
// if it has not started, is dropped. (An idle thread starts the work at once, so a timer there
// would only cost each read a wake-up of the timer thread.) libatspi keeps its connection for the process, so one thread
// (one X11 desktop) at a time should exist in a process. Any thread but this one may call run().
#pragma once

#include <atomic>
#include <chrono>
#include <future>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "Platform/Base/Result.hpp"
#include "Platform/Desktop/Accessibility.hpp"
#include "Platform/Runtime/Env.hpp"
#include "Platform/Runtime/UniqueFunction.hpp"

typedef struct _GMainContext GMainContext;

namespace zelvora::desktop::x11 {

// How long an application may take to answer one request, as the element trees' callers expect.
inline constexpr std::chrono::milliseconds kAtspiMessagingTimeout{6000};

class X11AtspiThread {
 public:
  // Starts the thread and connects libatspi to the accessibility bus there.
  X11AtspiThread(runtime::Env& env, std::chrono::milliseconds messagingTimeout);
  // Stops the thread; work still queued is dropped. No call may be waiting by then.
  ~X11AtspiThread();
  X11AtspiThread(const X11AtspiThread&) = delete;
  X11AtspiThread& operator=(const X11AtspiThread&) = delete;

  // Whether libatspi reached the accessibility bus.
  bool isConnected() const { return connected_; }
  std::chrono::milliseconds messagingTimeout() const { return timeout_; }
  runtime::Instant now() const { return env_.now(); }

  // Runs `work` on the thread and answers its result; cannotComplete when the thread does not
  // finish it within the messaging time-out or has stopped.
  template <class T>
  Result<T, AXError> run(runtime::UniqueFunction<Result<T, AXError>()> work) {
    auto waiting = std::make_shared<Waiting<T>>();
    if (!connected_) return make_unexpected(AXError::cannotComplete);
    const bool behindOthers = pending_->fetch_add(1) > 0;
    post([waiting, pending = pending_, work = std::move(work)]() mutable {
      bool abandoned = false;
      {
        std::lock_guard lock(waiting->mutex);
        abandoned = waiting->abandoned;
      }
      std::optional<Result<T, AXError>> answer;
      if (!abandoned) answer.emplace(work());
      pending->fetch_sub(1);
      if (!answer) return;
      std::lock_guard lock(waiting->mutex);
      waiting->answer = std::move(answer);
      waiting->changed.notify_all();
    });
    std::optional<runtime::TimerId> timer;
    if (behindOthers) {
      timer = env_.startTimer(env_.now() + timeout_, [waiting] {
        std::lock_guard lock(waiting->mutex);
        waiting->abandoned = true;
        waiting->changed.notify_all();
      });
    }
    std::unique_lock lock(waiting->mutex);
    waiting->changed.wait(lock, [&] { return waiting->answer.has_value() || waiting->abandoned; });
    const bool answered = waiting->answer.has_value();
    waiting->abandoned = true;
    lock.unlock();
    if (timer) env_.cancelTimer(*timer);
    if (!answered) return make_unexpected(AXError::cannotComplete);
    return std::move(*waiting->answer);
  }

  // Queues `work` on the thread without waiting for it.
  void post(runtime::UniqueFunction<void()> work);

 private:
  template <class T>
  struct Waiting {
    std::mutex mutex;
    std::condition_variable changed;
    std::optional<Result<T, AXError>> answer;
    bool abandoned = false;
  };

  void loop(std::promise<bool>& started);

  runtime::Env& env_;
  std::chrono::milliseconds timeout_;
  GMainContext* context_ = nullptr;
  bool connected_ = false;
  // Work handed over and not yet done (or dropped).
  std::shared_ptr<std::atomic<int>> pending_ = std::make_shared<std::atomic<int>>(0);
  std::shared_ptr<std::atomic<bool>> stopped_ = std::make_shared<std::atomic<bool>>(false);
  std::thread thread_;
};

}  // namespace zelvora::desktop::x11
