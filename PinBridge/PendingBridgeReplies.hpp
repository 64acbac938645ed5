// Pairs requests sent to the extension with their answers: a completion waits under its request
// identifier until resolve() brings the answer or its time-out brings the fixed reply, whichever
// comes first; it is called at most once. Main actor only (its time-outs run there too).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "Platform/Runtime/Env.hpp"
#include "Platform/Runtime/Sleep.hpp"
#include "Platform/Runtime/Task.hpp"

namespace zelvora {

template <class Reply>
class PendingBridgeReplies {
 public:
  using Completion = std::function<void(Reply)>;

  explicit PendingBridgeReplies(runtime::Env& env) : env_(env), waiting_(std::make_shared<Waiting>()) {}
  ~PendingBridgeReplies() {
    // Waiting completions are released uncalled; the time-outs find nothing and end.
    for (auto& [id, entry] : *waiting_) entry.timeout.cancel();
  }
  PendingBridgeReplies(const PendingBridgeReplies&) = delete;
  PendingBridgeReplies& operator=(const PendingBridgeReplies&) = delete;

  // Registers `completion` under `requestID`, replacing (never calling) one that waited there.
  void expect(const std::string& requestID, runtime::Duration timeout, Reply timeoutReply, Completion completion) {
    auto generation = ++generation_;
    std::weak_ptr<Waiting> weak = waiting_;
    runtime::Env& env = env_;
    auto timer = [weak, &env, requestID, timeout, timeoutReply = std::move(timeoutReply), generation]() -> runtime::Async<void> {
      if (co_await runtime::sleepUntil(env, env.now() + timeout) != runtime::SleepResult::elapsed) co_return;
      auto waiting = weak.lock();
      if (!waiting) co_return;
      auto found = waiting->find(requestID);
      // A newer request under the same identifier has its own time-out.
      if (found == waiting->end() || found->second.generation != generation) co_return;
      auto timedOut = std::move(found->second.completion);
      waiting->erase(found);
      timedOut(timeoutReply);
    };
    auto& entry = (*waiting_)[requestID];
    entry.timeout.cancel();
    entry.completion = std::move(completion);
    entry.generation = generation;
    entry.timeout = runtime::spawn(env_, env_.mainActor(), "bridge.replyTimeout", std::move(timer));
  }

  // Calls and removes the completion waiting under `requestID`; false when none waited.
  bool resolve(const std::string& requestID, Reply reply) {
    auto found = waiting_->find(requestID);
    if (found == waiting_->end()) return false;
    auto completion = std::move(found->second.completion);
    found->second.timeout.cancel();
    waiting_->erase(found);
    completion(std::move(reply));  // after the removal, so that it may expect again
    return true;
  }

  std::size_t waitingCount() const { return waiting_->size(); }

 private:
  struct Entry {
    Completion completion;
    std::uint64_t generation = 0;
    runtime::TaskHandle timeout;
  };
  using Waiting = std::map<std::string, Entry>;

  runtime::Env& env_;
  std::shared_ptr<Waiting> waiting_;
  std::uint64_t generation_ = 0;
};

}  // namespace zelvora
