#include "PinUI/WebLoadQueue.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Runtime/testing/TestEnv.hpp"

namespace zelvora {
namespace {

using namespace std::chrono_literals;
using Ticket = WebLoadQueue::Ticket;

class WebLoadQueueTests : public ::testing::Test {
 protected:
  void TearDown() override {
    // Every started ticket's time-out runs to its end; none is cancelled.
    env_.advance(WebLoadQueue::defaultTimeout * 3);
  }

  // A ticket that records its start under `name`.
  std::shared_ptr<Ticket> enqueue(const std::string& name) {
    return queue_->enqueue([this, name] { started_.push_back(name); });
  }

  std::vector<const Ticket*> running() const {
    std::vector<const Ticket*> tickets;
    for (const auto& ticket : queue_->running()) tickets.push_back(ticket.get());
    return tickets;
  }

  runtime::TestEnv env_;
  std::shared_ptr<WebLoadQueue> queue_ = WebLoadQueue::make(env_);
  std::vector<std::string> started_;
};

TEST_F(WebLoadQueueTests, startsTwoAtOnceAndGivesAFreedPlaceToTheNewestWaitingTicket) {
  auto first = enqueue("first");
  auto second = enqueue("second");
  auto third = enqueue("third");
  auto fourth = enqueue("fourth");
  auto fifth = enqueue("fifth");
  EXPECT_EQ(started_, (std::vector<std::string>{"first", "second"}));
  EXPECT_TRUE(second->isRunning());
  EXPECT_FALSE(third->isRunning());

  first->finish();
  EXPECT_EQ(started_, (std::vector<std::string>{"first", "second", "fifth"}));
  second->finish();
  EXPECT_EQ(started_, (std::vector<std::string>{"first", "second", "fifth", "fourth"}));
  EXPECT_EQ(running(), (std::vector<const Ticket*>{fifth.get(), fourth.get()}));
  EXPECT_EQ(queue_->waiting().size(), 1u);
}

TEST_F(WebLoadQueueTests, aTicketFinishedWhileWaitingNeverStartsAndStartsNoOther) {
  auto first = enqueue("first");
  auto second = enqueue("second");
  auto third = enqueue("third");
  auto fourth = enqueue("fourth");

  fourth->finish();
  EXPECT_TRUE(fourth->isFinished());
  EXPECT_EQ(started_, (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(queue_->waiting().size(), 1u);

  first->finish();
  second->finish();
  EXPECT_EQ(started_, (std::vector<std::string>{"first", "second", "third"}));
  EXPECT_FALSE(fourth->isRunning());
}

TEST_F(WebLoadQueueTests, aRunningTicketNobodyFinishesFreesItsPlaceTenSecondsAfterItStarted) {
  auto first = enqueue("first");
  auto second = enqueue("second");
  auto third = enqueue("third");
  auto fourth = enqueue("fourth");

  env_.advance(4s);
  first->finish();  // "fourth" starts at 4 s
  env_.advance(5900ms);
  EXPECT_EQ(started_, (std::vector<std::string>{"first", "second", "fourth"}));

  env_.advance(100ms);  // 10 s: "second" times out, "third" takes its place
  EXPECT_EQ(started_, (std::vector<std::string>{"first", "second", "fourth", "third"}));
  EXPECT_EQ(running(), (std::vector<const Ticket*>{fourth.get(), third.get()}));

  second->finish();  // already freed by its time-out
  EXPECT_TRUE(second->isFinished());
  EXPECT_EQ(running(), (std::vector<const Ticket*>{fourth.get(), third.get()}));

  env_.advance(4s);  // 14 s: "fourth" times out
  EXPECT_EQ(running(), (std::vector<const Ticket*>{third.get()}));
  EXPECT_TRUE(fourth->isFinished());
}

TEST_F(WebLoadQueueTests, finishingATicketTwiceFreesOnePlace) {
  auto first = enqueue("first");
  auto second = enqueue("second");
  auto third = enqueue("third");
  auto fourth = enqueue("fourth");

  first->finish();
  first->finish();
  EXPECT_EQ(started_, (std::vector<std::string>{"first", "second", "fourth"}));
  EXPECT_EQ(queue_->waiting().size(), 1u);
  EXPECT_FALSE(third->isRunning());
}

TEST_F(WebLoadQueueTests, afterTheQueueIsGoneFinishingAndTimingOutDoNothing) {
  auto first = enqueue("first");
  auto second = enqueue("second");
  queue_.reset();

  first->finish();
  EXPECT_FALSE(first->isFinished());
  env_.advance(WebLoadQueue::defaultTimeout);
  EXPECT_FALSE(second->isFinished());
}

TEST_F(WebLoadQueueTests, aStartThatFinishesItsOwnTicketStartsTheNextWaitingOneExactlyOnce) {
  auto first = enqueue("first");
  auto second = enqueue("second");
  auto third = enqueue("third");
  std::shared_ptr<Ticket> fourth;
  fourth = queue_->enqueue([this, &fourth] {
    started_.push_back("fourth");
    fourth->finish();
  });

  first->finish();
  EXPECT_EQ(started_, (std::vector<std::string>{"first", "second", "fourth", "third"}));
  EXPECT_EQ(running(), (std::vector<const Ticket*>{second.get(), third.get()}));
  EXPECT_TRUE(queue_->waiting().empty());
}

TEST_F(WebLoadQueueTests, aStartThatDropsTheLastOwnerOfTheQueueEndsItsTurnSafely) {
  auto ticket = queue_->enqueue([this] {
    started_.push_back("only");
    queue_.reset();
  });
  EXPECT_EQ(started_, (std::vector<std::string>{"only"}));
  EXPECT_TRUE(ticket->isRunning());
  ticket->finish();
  EXPECT_FALSE(ticket->isFinished());
}

}  // namespace
}  // namespace zelvora
