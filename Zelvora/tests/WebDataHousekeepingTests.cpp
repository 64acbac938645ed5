// The housekeeping of web data stores over the real janitor, a scripted store list and a coordinator
// whose answers the test sets, on the manual clock: when a set to keep is handed over, the lost-pins
// caution and its lifting, and the user's command to clear all web data.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "PinUI/testing/FakeWebDataStores.hpp"
#include "Platform/UI/testing/UiTestEnvironment.hpp"
#include "Zelvora/WebDataHousekeeping.hpp"

namespace zelvora {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;
using testing::FakeWebDataStores;

// What the housekeeping reads of the coordinator. With the lost-pins marker present the coordinator
// keeps nothing, as the real one does.
struct ScriptedCoordinator {
  bool restored = true;
  bool lostPinsMarker = false;
  std::set<Uuid> pinStores;
  int markedAccountedFor = 0;

  WebDataHousekeeping::Coordinator ports() {
    return {
        [this]() -> std::optional<std::set<Uuid>> {
          if (!restored || lostPinsMarker) return std::nullopt;
          return pinStores;
        },
        [this] { return restored && lostPinsMarker; },
        [this] { return restored && !lostPinsMarker; },
        [this] {
          ++markedAccountedFor;
          lostPinsMarker = false;
        },
    };
  }
};

class WebDataHousekeepingTest : public ::testing::Test {
 protected:
  WebDataHousekeepingTest() { stores.stores = {a, b, c}; }

  // The coordinator's pins changed to those with `live` stores, and the delegate synchronised.
  void sync(std::set<Uuid> live) {
    coordinator.pinStores = live;
    housekeeping.updateWebDataCleanup(std::move(live));
  }
  std::size_t fetches() const { return std::count(stores.calls.begin(), stores.calls.end(), "fetch"); }

  ui::testing::UiTestEnvironment test;
  FakeWebDataStores stores{test.ui().queue()};
  WebDataStoreJanitor janitor{stores, test.ui().queue()};
  ScriptedCoordinator coordinator;
  std::vector<std::string> logLines;
  int questions = 0;
  bool confirms = true;
  WebDataHousekeeping housekeeping{{janitor, coordinator.ports(),
                                    [this](const std::string& line) { logLines.push_back(line); },
                                    [this] {
                                      ++questions;
                                      return confirms;
                                    }}};
  Uuid a = Uuid::random();
  Uuid b = Uuid::random();
  Uuid c = Uuid::random();
};

TEST_F(WebDataHousekeepingTest, ASetToKeepIsHandedOverOnceAndNoSetNeverIs) {
  // Before the archive is restored the coordinator keeps nothing: nothing is listed or deleted.
  coordinator.restored = false;
  housekeeping.updateWebDataCleanup(std::nullopt);
  housekeeping.updateWebDataCleanup(std::set<Uuid>{});
  test.runUntilIdle();
  EXPECT_EQ(housekeeping.storesKeptByJanitor(), std::nullopt);
  EXPECT_THAT(stores.calls, IsEmpty());

  coordinator.restored = true;
  sync({a});
  test.runUntilIdle();
  EXPECT_EQ(housekeeping.storesKeptByJanitor(), std::set<Uuid>{a});
  EXPECT_EQ(stores.stores, std::vector<Uuid>{a});

  // The same set again: the janitor is not asked again, even with a store back on disk.
  stores.stores = {a, b};
  sync({a});
  test.runUntilIdle();
  EXPECT_EQ(fetches(), 1u);
  EXPECT_EQ(stores.stores, (std::vector<Uuid>{a, b}));

  sync({});
  test.runUntilIdle();
  EXPECT_EQ(housekeeping.storesKeptByJanitor(), std::set<Uuid>{});
  EXPECT_THAT(stores.stores, IsEmpty());
}

TEST_F(WebDataHousekeepingTest, WithLostPinsNothingGoesUntilEveryStoreBelongsToAWebPin) {
  coordinator.lostPinsMarker = true;
  sync({a, b});
  test.runUntilIdle();
  // c may be the store of a lost pin.
  EXPECT_EQ(stores.stores, (std::vector<Uuid>{a, b, c}));
  EXPECT_THAT(stores.removals(), IsEmpty());
  EXPECT_EQ(coordinator.markedAccountedFor, 0);
  EXPECT_THAT(logLines, IsEmpty());
  EXPECT_EQ(housekeeping.storesKeptByJanitor(), std::nullopt);

  sync({a, b, c});
  test.runUntilIdle();
  EXPECT_EQ(coordinator.markedAccountedFor, 1);
  EXPECT_THAT(logLines, ElementsAre("lost pins: all web data stores accounted for, resuming cleanup"));
  EXPECT_EQ(housekeeping.storesKeptByJanitor(), (std::set<Uuid>{a, b, c}));

  // From now on cleanup is the ordinary one.
  sync({a});
  test.runUntilIdle();
  EXPECT_EQ(stores.stores, std::vector<Uuid>{a});
  EXPECT_EQ(coordinator.markedAccountedFor, 1);
}

TEST_F(WebDataHousekeepingTest, AnAnswerAboutPinsThatChangedMeanwhileIsIgnored) {
  coordinator.lostPinsMarker = true;
  // Every store belongs to these pins, but a pin closes before the stores are listed.
  sync({a, b, c});
  sync({a, b});
  test.runUntilIdle();
  EXPECT_EQ(coordinator.markedAccountedFor, 0);
  EXPECT_THAT(logLines, IsEmpty());
  EXPECT_THAT(stores.removals(), IsEmpty());

  // A store that cannot be listed belongs to nobody known.
  stores.listingFails = true;
  sync({a, b, c});
  test.runUntilIdle();
  EXPECT_EQ(coordinator.markedAccountedFor, 0);
}

TEST_F(WebDataHousekeepingTest, ClearingWebDataAsksFirstAndWipesOnlyTheLiveStoresBeforeReloading) {
  int reloads = 0;
  auto reload = [&reloads] { ++reloads; };

  // Asked even before any pin is known; with no web pin nothing is wiped and the reload follows.
  housekeeping.clearWebData(reload);
  EXPECT_EQ(questions, 1);
  EXPECT_THAT(stores.calls, IsEmpty());
  EXPECT_EQ(reloads, 1);

  sync({a, b});
  test.runUntilIdle();
  stores.calls.clear();

  confirms = false;
  housekeeping.clearWebData(reload);
  test.runUntilIdle();
  EXPECT_EQ(questions, 2);
  EXPECT_THAT(stores.calls, IsEmpty());
  EXPECT_EQ(reloads, 1);

  confirms = true;
  housekeeping.clearWebData(reload);
  EXPECT_THAT(stores.calls, UnorderedElementsAre("clear " + a.text(), "clear " + b.text()));
  stores.answerNextClear();
  test.runUntilIdle();
  EXPECT_EQ(reloads, 1) << "the pages reload once every store is wiped";
  stores.answerNextClear();
  test.runUntilIdle();
  EXPECT_EQ(reloads, 2);
}

}  // namespace
}  // namespace zelvora
