// WebLoadQueue: lets at most `limit` web pins load their page at once. Each web view a pin builds
// takes one ticket; the newest waiting ticket starts first, and a started ticket holds its place
// until its pin finishes it (the load reached a final state, or the web view went away) or for
// `timeout`, whichever comes first. The pin windows' shared runtime owns the one queue of the
// application. The queue and its tickets belong to the main actor.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "Platform/Runtime/Clocks.hpp"
#include "Platform/Runtime/Env.hpp"

namespace zelvora {

class WebLoadQueue : public std::enable_shared_from_this<WebLoadQueue> {
 public:
  static constexpr std::size_t defaultLimit = 2;
  static constexpr runtime::Duration defaultTimeout = std::chrono::seconds(10);

  // One pin's place in the queue; compared by identity. Waiting, then running, then finished; or
  // waiting, then finished without ever starting.
  class Ticket {
   public:
    Ticket(std::function<void()> start, std::weak_ptr<WebLoadQueue> queue)
        : start_(std::move(start)), queue_(std::move(queue)) {}
    Ticket(const Ticket&) = delete;
    Ticket& operator=(const Ticket&) = delete;

    // Gives the ticket's place (or its turn) back. Once is enough; nothing once the queue is gone.
    void finish();

    bool isRunning() const { return isRunning_; }
    bool isFinished() const { return isFinished_; }

   private:
    friend class WebLoadQueue;

    std::function<void()> start_;
    std::weak_ptr<WebLoadQueue> queue_;
    bool isRunning_ = false;  // set when the queue starts it; never reset
    bool isFinished_ = false;
  };

  // The queue lives in a shared_ptr: tickets and the time-outs of started tickets hold it weakly.
  static std::shared_ptr<WebLoadQueue> make(runtime::Env& env, std::size_t limit = defaultLimit,
                                            runtime::Duration timeout = defaultTimeout);

  WebLoadQueue(const WebLoadQueue&) = delete;
  WebLoadQueue& operator=(const WebLoadQueue&) = delete;

  // Queues a ticket whose `start` begins the pin's load once a place is free. `start` may run
  // before enqueue returns, and may itself finish tickets or queue new ones.
  std::shared_ptr<Ticket> enqueue(std::function<void()> start);

  std::size_t limit() const { return limit_; }
  runtime::Duration timeout() const { return timeout_; }
  // Tickets not yet started, oldest first.
  const std::vector<std::shared_ptr<Ticket>>& waiting() const { return waiting_; }
  // Started tickets that are not finished, in the order they started.
  const std::vector<std::shared_ptr<Ticket>>& running() const { return running_; }

 private:
  WebLoadQueue(runtime::Env& env, std::size_t limit, runtime::Duration timeout);

  void finish(Ticket& ticket);
  void pump();
  void start(const std::shared_ptr<Ticket>& ticket);

  runtime::Env& env_;
  const std::size_t limit_;
  const runtime::Duration timeout_;
  std::vector<std::shared_ptr<Ticket>> waiting_;
  std::vector<std::shared_ptr<Ticket>> running_;
};

}  // namespace zelvora
