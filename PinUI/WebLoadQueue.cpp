#include "PinUI/WebLoadQueue.hpp"

#include <algorithm>
#include <utility>

#include "Platform/Runtime/Sleep.hpp"
#include "Platform/Runtime/Task.hpp"

namespace zelvora {
namespace {

void removeTicket(std::vector<std::shared_ptr<WebLoadQueue::Ticket>>& tickets, const WebLoadQueue::Ticket& ticket) {
  std::erase_if(tickets, [&](const auto& held) { return held.get() == &ticket; });
}

}  // namespace

void WebLoadQueue::Ticket::finish() {
  if (auto queue = queue_.lock()) queue->finish(*this);
}

std::shared_ptr<WebLoadQueue> WebLoadQueue::make(runtime::Env& env, std::size_t limit, runtime::Duration timeout) {
  return std::shared_ptr<WebLoadQueue>(new WebLoadQueue(env, limit, timeout));
}

WebLoadQueue::WebLoadQueue(runtime::Env& env, std::size_t limit, runtime::Duration timeout)
    : env_(env), limit_(limit), timeout_(timeout) {}

std::shared_ptr<WebLoadQueue::Ticket> WebLoadQueue::enqueue(std::function<void()> start) {
  auto ticket = std::make_shared<Ticket>(std::move(start), weak_from_this());
  waiting_.push_back(ticket);
  pump();
  return ticket;
}

void WebLoadQueue::finish(Ticket& ticket) {
  if (ticket.isFinished_) return;
  ticket.isFinished_ = true;
  if (ticket.isRunning_) {
    removeTicket(running_, ticket);
    pump();
  } else {
    removeTicket(waiting_, ticket);
  }
}

void WebLoadQueue::pump() {
  // A start callback may drop the last owner of the queue; it stays until this loop ends.
  const auto keepAlive = shared_from_this();
  // Both lists are read afresh on every turn: a start callback may finish tickets, which pumps
  // again from inside this loop.
  while (running_.size() < limit_ && !waiting_.empty()) {
    auto ticket = std::move(waiting_.back());
    waiting_.pop_back();
    ticket->isRunning_ = true;
    running_.push_back(ticket);
    start(ticket);
  }
}

void WebLoadQueue::start(const std::shared_ptr<Ticket>& ticket) {
  // The place is freed after `timeout` even when nobody finishes the ticket. The time-out is never
  // cancelled: once the ticket was finished, its finish does nothing.
  const runtime::Instant deadline = env_.now() + timeout_;
  runtime::TaskBody timeOut = [&env = env_, queue = weak_from_this(), ticket, deadline]() -> runtime::Async<void> {
    co_await runtime::sleepUntil(env, deadline);
    if (auto owner = queue.lock()) owner->finish(*ticket);
  };
  runtime::spawn(env_, env_.mainActor(), "web.loadQueue.timeout", std::move(timeOut));
  // Started last: the callback may re-enter the queue.
  if (ticket->start_) ticket->start_();
}

}  // namespace zelvora
