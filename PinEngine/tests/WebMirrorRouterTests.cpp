#include "PinEngine/WebMirrorRouter.hpp"

#include <gtest/gtest.h>

namespace zelvora {
namespace {

PinID pinID(int n) {
  char text[37];
  std::snprintf(text, sizeof text, "00000000-0000-4000-8000-%012d", n);
  return PinID(*Uuid::parse(text));
}

const DisplaySpec kDisplay(Point{}, 1, Opacity::full, true);

PinSpec webPinSpec(int n, std::optional<std::string> mirrorID) {
  WebPinSpec web;
  web.url = "https://example.com/" + std::to_string(n);
  web.profileID = "Default";
  web.mirrorID = std::move(mirrorID);
  return PinSpec(pinID(n), Date{}, "pin", kDisplay, std::move(web));
}

PinSpec capturePinSpec(int n) {
  return PinSpec(pinID(n), Date{}, "capture", SourceIdentity(), TargetSpec::window(), kDisplay, false);
}

WebMirrorEvent event(WebMirrorEvent::Kind kind, std::string mirrorID, std::int64_t seq = 0) {
  WebMirrorEvent e;
  e.kind = kind;
  e.mirrorID = std::move(mirrorID);
  e.seq = seq;
  return e;
}

using Kind = WebMirrorEvent::Kind;
using Router = WebMirrorRouter;

const auto noWindow = [](const PinID&) { return false; };
const auto everyWindow = [](const PinID&) { return true; };

TEST(WebMirrorRouter, BuffersAnUnnamedMirrorFromItsSnapshotUpToTheLimit) {
  Router router(3);
  EXPECT_EQ(router.route(event(Kind::patch, "m", 1), {}, noWindow), Router::RouteOutcome(Router::Dropped{}))
      << "a patch before any snapshot";
  EXPECT_EQ(router.route(event(Kind::snapshot, "m"), {}, noWindow), Router::RouteOutcome(Router::Buffered{}));
  EXPECT_EQ(router.route(event(Kind::patch, "m", 1), {}, noWindow), Router::RouteOutcome(Router::Buffered{}));
  EXPECT_EQ(router.route(event(Kind::scroll, "m"), {}, noWindow), Router::RouteOutcome(Router::Buffered{}));
  EXPECT_EQ(router.route(event(Kind::patch, "m", 2), {}, noWindow), Router::RouteOutcome(Router::Dropped{}))
      << "a full buffer refuses the newest";

  auto web = *webPinSpec(1, "m").content.web();
  const auto plan = router.prepareRequest(pinID(1), web, true);
  ASSERT_TRUE(std::holds_alternative<Router::ReplayBuffered>(plan));
  const auto& events = std::get<Router::ReplayBuffered>(plan).events;
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].kind, Kind::snapshot);
  EXPECT_EQ(events[1].seq, 1);
  EXPECT_EQ(events[2].kind, Kind::scroll);
}

TEST(WebMirrorRouter, TheDefaultLimitKeepsASnapshotAndOneHundredNinetyNineEvents) {
  Router router;
  ASSERT_EQ(router.route(event(Kind::snapshot, "m"), {}, noWindow), Router::RouteOutcome(Router::Buffered{}));
  for (int seq = 1; seq <= 199; ++seq) {
    ASSERT_EQ(router.route(event(Kind::patch, "m", seq), {}, noWindow), Router::RouteOutcome(Router::Buffered{}));
  }
  EXPECT_EQ(router.route(event(Kind::patch, "m", 200), {}, noWindow), Router::RouteOutcome(Router::Dropped{}));
  EXPECT_EQ(router.route(event(Kind::snapshot, "m", 0), {}, noWindow), Router::RouteOutcome(Router::Buffered{}));
  const auto plan = router.prepareRequest(pinID(1), *webPinSpec(1, "m").content.web(), true);
  ASSERT_TRUE(std::holds_alternative<Router::ReplayBuffered>(plan));
  EXPECT_EQ(std::get<Router::ReplayBuffered>(plan).events.size(), 1u) << "a new snapshot starts afresh";
}

TEST(WebMirrorRouter, DeliversOnlyToAFollowingPinWithAWindowAndDropsForOtherNamers) {
  auto frozen = webPinSpec(2, "frozen");
  frozen.frozen = FrozenSnapshot{Size{10, 10}, Date{}};
  auto isolated = webPinSpec(3, "isolated");
  isolated.content.web()->isolateSession = true;
  auto direct = webPinSpec(4, "direct");
  direct.content.web()->preferDirectLoad = true;
  const std::vector<PinSpec> specs = {webPinSpec(1, "live"), frozen, isolated, direct};

  Router router;
  EXPECT_TRUE(router.sync(specs, {}).empty());
  EXPECT_EQ(router.activePinIDs(), std::vector<PinID>{pinID(1)});

  const auto snapshot = event(Kind::snapshot, "live");
  EXPECT_EQ(router.route(snapshot, specs, everyWindow), Router::RouteOutcome(Router::Deliver{pinID(1), snapshot}));
  EXPECT_EQ(router.route(snapshot, specs, noWindow), Router::RouteOutcome(Router::Dropped{}))
      << "a following pin without its window yet";
  for (const char* mirror : {"frozen", "isolated", "direct"}) {
    SCOPED_TRACE(mirror);
    EXPECT_EQ(router.route(event(Kind::snapshot, mirror), specs, everyWindow), Router::RouteOutcome(Router::Dropped{}));
  }
}

TEST(WebMirrorRouter, SyncStopsEveryPinThatLeftItsMirror) {
  struct Case {
    const char* name;
    std::function<std::optional<PinSpec>(PinSpec)> change;
  };
  const std::vector<Case> cases = {
      {"removed", [](PinSpec) { return std::optional<PinSpec>(); }},
      {"direct loading",
       [](PinSpec spec) {
         spec.content.web()->preferDirectLoad = true;
         return std::optional(spec);
       }},
      {"isolated",
       [](PinSpec spec) {
         spec.content.web()->isolateSession = true;
         return std::optional(spec);
       }},
      {"frozen",
       [](PinSpec spec) {
         spec.frozen = FrozenSnapshot{Size{1, 1}, Date{}};
         return std::optional(spec);
       }},
      {"another mirror",
       [](PinSpec spec) {
         spec.content.web()->mirrorID = "other";
         return std::optional(spec);
       }},
      {"no mirror",
       [](PinSpec spec) {
         spec.content.web()->mirrorID.reset();
         return std::optional(spec);
       }},
      {"capture content", [](PinSpec) { return std::optional(capturePinSpec(1)); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Router router;
    const auto before = webPinSpec(1, "m");
    router.sync({before}, {pinID(1)});
    ASSERT_EQ(router.route(event(Kind::snapshot, "m"), {}, noWindow), Router::RouteOutcome(Router::Buffered{}))
        << "the mirror is still named by the router, but no spec names it here";

    std::vector<PinSpec> after;
    if (auto changed = c.change(before)) after.push_back(*changed);
    const auto stops = router.sync(after, {pinID(1)});
    EXPECT_EQ(stops, (std::vector<Router::StopCommand>{{"m", *before.content.web()}}));
    EXPECT_TRUE(router.sync(after, {pinID(1)}).empty()) << "one stop only";
    const auto plan = router.prepareRequest(pinID(9), *before.content.web(), true);
    EXPECT_TRUE(std::holds_alternative<Router::RequestFromBridge>(plan)) << "the buffer went with the stop";
  }
}

TEST(WebMirrorRouter, ARemovedPinKeepsTheMirrorForTheOtherPinThatNamesIt) {
  Router router;
  router.sync({webPinSpec(1, "m"), webPinSpec(2, "m")}, {});
  const auto snapshot = event(Kind::snapshot, "m");
  EXPECT_EQ(router.route(snapshot, {}, everyWindow), Router::RouteOutcome(Router::Deliver{pinID(2), snapshot}))
      << "the later spec receives the events";

  EXPECT_EQ(router.sync({webPinSpec(2, "m")}, {}).size(), 1u);
  EXPECT_EQ(router.route(snapshot, {}, everyWindow), Router::RouteOutcome(Router::Deliver{pinID(2), snapshot}));

  EXPECT_EQ(router.sync({webPinSpec(1, "m")}, {}).size(), 1u);
  EXPECT_EQ(router.route(snapshot, {}, everyWindow), Router::RouteOutcome(Router::Deliver{pinID(1), snapshot}));
}

TEST(WebMirrorRouter, ANewFollowerKeepsTheBufferOnlyUntilItsWindowExists) {
  for (const bool windowExists : {false, true}) {
    SCOPED_TRACE(windowExists);
    Router router;
    router.route(event(Kind::snapshot, "m"), {}, noWindow);
    const auto spec = webPinSpec(1, "m");
    router.sync({spec}, windowExists ? std::unordered_set<PinID>{pinID(1)} : std::unordered_set<PinID>{});
    const auto plan = router.prepareRequest(pinID(1), *spec.content.web(), true);
    EXPECT_EQ(std::holds_alternative<Router::ReplayBuffered>(plan), !windowExists);
  }
}

TEST(WebMirrorRouter, PrepareRequestReplaysOnceAndOnlyWithAWindow) {
  Router router;
  router.route(event(Kind::snapshot, "m"), {}, noWindow);
  const auto web = *webPinSpec(1, "m").content.web();

  EXPECT_EQ(router.prepareRequest(pinID(1), web, false), Router::RequestPlan(Router::RequestFromBridge{"m", web}));
  EXPECT_TRUE(std::holds_alternative<Router::ReplayBuffered>(router.prepareRequest(pinID(1), web, true)));
  EXPECT_EQ(router.prepareRequest(pinID(1), web, true), Router::RequestPlan(Router::RequestFromBridge{"m", web}));

  auto direct = web;
  direct.preferDirectLoad = true;
  EXPECT_EQ(router.prepareRequest(pinID(1), direct, true), Router::RequestPlan(Router::NoRequest{}));
  EXPECT_EQ(router.prepareRequest(pinID(1), std::nullopt, true), Router::RequestPlan(Router::NoRequest{}));
}

TEST(WebMirrorRouter, UnreachablePinsGetADetachedEventAndStayActive) {
  Router router;
  router.sync({webPinSpec(1, "a"), webPinSpec(2, "b")}, {});
  EXPECT_TRUE(router.unreachableDetachEvents([](const WebPinSpec&) { return true; }).empty());

  auto events = router.unreachableDetachEvents([](const WebPinSpec&) { return false; });
  ASSERT_EQ(events.size(), 2u);
  std::sort(events.begin(), events.end(), [](const auto& x, const auto& y) { return x.second.mirrorID < y.second.mirrorID; });
  EXPECT_EQ(events[0].first, pinID(1));
  EXPECT_EQ(events[1].first, pinID(2));
  for (const auto& [pin, detached] : events) {
    EXPECT_EQ(detached.kind, Kind::detached);  // layering: allowed (mirror event kind)
    EXPECT_EQ(detached.seq, 0);
    EXPECT_EQ(detached.reason, "extensionDisconnected");
    EXPECT_FALSE(detached.html || detached.patches || detached.scrolls || detached.baseURL || detached.sentAt);
  }
  EXPECT_EQ(router.activePinIDs().size(), 2u);
}

}  // namespace
}  // namespace zelvora
