// The janitor of web data stores over a scripted store list on the manual clock: what it deletes
// for each set to keep, its retries of failed deletions, and its questions and wipes.
#include <gtest/gtest.h>

#include <algorithm>

#include "PinUI/WebDataStoreJanitor.hpp"
#include "PinUI/testing/FakeWebDataStores.hpp"
#include "Platform/UI/testing/UiTestEnvironment.hpp"

namespace zelvora {
namespace {

using namespace std::chrono_literals;
using testing::FakeWebDataStores;

class WebDataStoreJanitorTest : public ::testing::Test {
 protected:
  WebDataStoreJanitorTest() { stores.stores = {a, b, c}; }

  static std::string removal(const Uuid& store) { return "remove " + store.text(); }
  std::size_t fetches() const { return std::count(stores.calls.begin(), stores.calls.end(), "fetch"); }

  ui::testing::UiTestEnvironment test;
  FakeWebDataStores stores{test.ui().queue()};
  std::unique_ptr<WebDataStoreJanitor> janitor = std::make_unique<WebDataStoreJanitor>(stores, test.ui().queue());
  Uuid a = Uuid::random();
  Uuid b = Uuid::random();
  Uuid c = Uuid::random();
};

TEST_F(WebDataStoreJanitorTest, ASetToKeepDeletesEveryOtherStoreAndNoSetDeletesNothing) {
  janitor->reconcile(std::nullopt);
  test.runUntilIdle();
  EXPECT_TRUE(stores.calls.empty());

  janitor->reconcile(std::set<Uuid>{b});
  test.runUntilIdle();
  EXPECT_EQ(stores.removals(), (std::vector<std::string>{removal(a), removal(c)}));
  EXPECT_EQ(stores.stores, std::vector<Uuid>{b});

  janitor->reconcile(std::set<Uuid>{});
  test.runUntilIdle();
  EXPECT_EQ(stores.stores, std::vector<Uuid>{});
  EXPECT_FALSE(janitor->hasPendingRetry());
}

TEST_F(WebDataStoreJanitorTest, AFailedDeletionIsRetriedOnceThreeSecondsAfterTheLastAnswerOfItsBatch) {
  stores.failRemoval(b);
  // The third store answers long after the failure: the batch ends only then.
  stores.holdRemoval(c);
  janitor->reconcile(std::set<Uuid>{});
  test.runUntilIdle();
  EXPECT_EQ(stores.removals().size(), 3u);
  test.advance(5s);
  EXPECT_FALSE(janitor->hasPendingRetry());
  EXPECT_EQ(fetches(), 1u);

  stores.answerHeldRemoval();
  test.runUntilIdle();
  EXPECT_TRUE(janitor->hasPendingRetry());
  EXPECT_EQ(janitor->retries(), 1);
  test.advance(2999ms);
  EXPECT_EQ(fetches(), 1u);
  test.advance(1ms);
  // Only the store still listed and still stale is tried again.
  EXPECT_EQ(fetches(), 2u);
  EXPECT_EQ(stores.removals(), (std::vector<std::string>{removal(a), removal(b), removal(c), removal(b)}));
}

TEST_F(WebDataStoreJanitorTest, ARetryThatFindsNothingStaleEndsTheSweeps) {
  stores.failRemoval(b);
  janitor->reconcile(std::set<Uuid>{a, c});
  test.runUntilIdle();
  // The store went by other means before the retry.
  stores.stores = {a, c};
  test.advance(3s);
  EXPECT_EQ(fetches(), 2u);
  EXPECT_EQ(stores.removals().size(), 1u);
  EXPECT_FALSE(janitor->hasPendingRetry());
  test.advance(1min);
  EXPECT_EQ(fetches(), 2u);
}

TEST_F(WebDataStoreJanitorTest, AStoreThatAlwaysFailsIsTriedSixTimesUntilTheNextReconcile) {
  stores.stores = {b};
  stores.failRemoval(b);
  janitor->reconcile(std::set<Uuid>{a});
  test.runUntilIdle();
  test.advance(5min);
  EXPECT_EQ(stores.removals().size(), 6u);
  EXPECT_EQ(janitor->retries(), WebDataStoreJanitor::maximumRetries);
  EXPECT_FALSE(janitor->hasPendingRetry());

  janitor->reconcile(std::set<Uuid>{a});
  test.runUntilIdle();
  test.advance(5min);
  EXPECT_EQ(stores.removals().size(), 12u);
}

TEST_F(WebDataStoreJanitorTest, AReconcileCancelsAPendingRetryAndSweepsWithItsOwnSet) {
  stores.failRemoval(b);
  janitor->reconcile(std::set<Uuid>{});
  test.runUntilIdle();
  ASSERT_TRUE(janitor->hasPendingRetry());

  janitor->reconcile(std::nullopt);
  EXPECT_FALSE(janitor->hasPendingRetry());
  EXPECT_EQ(janitor->retries(), 0);
  test.advance(1min);
  EXPECT_EQ(fetches(), 1u);

  janitor->reconcile(std::set<Uuid>{});
  test.runUntilIdle();
  ASSERT_TRUE(janitor->hasPendingRetry());
  // Now b is wanted: the cancelled retry never runs and the fresh sweep leaves b alone.
  janitor->reconcile(std::set<Uuid>{b});
  EXPECT_EQ(janitor->retries(), 0);
  test.advance(1min);
  EXPECT_EQ(fetches(), 3u);
  EXPECT_EQ(stores.removals().size(), 4u);
  EXPECT_FALSE(janitor->hasPendingRetry());
}

TEST_F(WebDataStoreJanitorTest, ASweepComparesTheListWithTheSetThatHoldsWhenTheListArrives) {
  janitor->reconcile(std::set<Uuid>{});
  janitor->reconcile(std::set<Uuid>{a, b, c});
  test.runUntilIdle();
  EXPECT_TRUE(stores.removals().empty());

  janitor->reconcile(std::set<Uuid>{a});
  janitor->reconcile(std::nullopt);
  test.runUntilIdle();
  EXPECT_TRUE(stores.removals().empty());
}

TEST_F(WebDataStoreJanitorTest, AnswersAfterTheJanitorWentDoNothing) {
  stores.failRemoval(b);
  janitor->reconcile(std::set<Uuid>{});
  janitor.reset();
  test.runUntilIdle();
  test.advance(1min);
  EXPECT_EQ(fetches(), 1u);
}

TEST_F(WebDataStoreJanitorTest, AllStoresBelongAnswersWhetherEveryListedStoreIsInTheSet) {
  struct Case {
    const char* name;
    std::vector<Uuid> listed;
    bool listingFails;
    std::set<Uuid> asked;
    bool belongs;
  };
  const std::vector<Case> cases = {
      {"no store at all", {}, false, {}, true},
      {"every store asked for", {a, b}, false, {a, b, c}, true},
      {"one store nobody asked for", {a, b}, false, {a}, false},
      {"stores that cannot be listed", {}, true, {a}, false},
  };
  for (const auto& each : cases) {
    stores.stores = each.listed;
    stores.listingFails = each.listingFails;
    std::optional<bool> answer;
    janitor->allStoresBelong(each.asked, [&answer](bool belongs) { answer = belongs; });
    EXPECT_FALSE(answer) << each.name << ": answered inside the call";
    test.runUntilIdle();
    EXPECT_EQ(answer, each.belongs) << each.name;
  }
  EXPECT_TRUE(stores.removals().empty());
  EXPECT_FALSE(janitor->latestLive());
}

TEST_F(WebDataStoreJanitorTest, ClearingCompletesOnceAfterTheLastStoreAnswered) {
  int completions = 0;
  janitor->clearAllData({}, [&completions] { ++completions; });
  EXPECT_EQ(completions, 1);
  EXPECT_TRUE(stores.calls.empty());

  completions = 0;
  janitor->clearAllData({a, b, c}, [&completions] { ++completions; });
  EXPECT_EQ(stores.calls.size(), 3u);
  stores.answerNextClear();
  stores.answerNextClear();
  test.runUntilIdle();
  EXPECT_EQ(completions, 0);
  stores.answerNextClear();
  test.runUntilIdle();
  EXPECT_EQ(completions, 1);
  // Wiping deletes no store.
  EXPECT_EQ(stores.stores.size(), 3u);
}

}  // namespace
}  // namespace zelvora
