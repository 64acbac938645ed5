// The contract every web-port backend keeps, as typed tests over a harness: the fake engine runs
// it in the sanitizer build, the Qt WebEngine backend offscreen in the engine's own build.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>

#include "Platform/UI/Web/tests/WebPortTestSupport.hpp"

namespace zelvora::ui::contract {

template <class Harness>
class WebPortContract : public ::testing::Test {
 protected:
  Harness harness;
};

TYPED_TEST_SUITE_P(WebPortContract);

TYPED_TEST_P(WebPortContract, LoadRefusesEverySchemeButHttpAndHttpsAndLoadsNothing) {
  auto view = this->harness.engine().makeWebView(contractConfiguration());
  RecordedEvents recorded;
  view->setEventHandler(recorded.sink());
  for (const char* url : {"chrome://kill", "file:///etc/passwd", "mailto:someone@example.com", "javascript:void(0)",
                          "data:text/html,hello", "ftp://example.com/", "zelvora-custom://open", "http:no-slashes"}) {
    const auto loaded = view->load({url});
    ASSERT_FALSE(loaded.has_value()) << url;
    EXPECT_EQ(loaded.error(), WebError::schemeRefused) << url;
  }
  this->harness.settle();
  EXPECT_TRUE(recorded.events.empty());
}

TYPED_TEST_P(WebPortContract, EventsCarryTheGenerationOfTheirView) {
  auto first = this->harness.engine().makeWebView(contractConfiguration());
  auto second = this->harness.engine().makeWebView(contractConfiguration());
  EXPECT_NE(first->generation(), second->generation());
  RecordedEvents recorded;
  second->setEventHandler(recorded.sink());
  this->harness.loadPlainPage(*second);
  ASSERT_FALSE(recorded.all<web_event::DidCommit>().empty());
  for (const auto& event : recorded.events) EXPECT_EQ(generationOf(event), second->generation());
}

TYPED_TEST_P(WebPortContract, OnlyTheHandlersWorldReachesTheHandler) {
  auto view = this->harness.engine().makeWebView(contractConfiguration());
  RecordedEvents recorded;
  view->setEventHandler(recorded.sink());
  this->harness.loadPlainPage(*view);
  this->harness.pagePosts(*view, WebContentWorld::page(), "pinLayout", R"({"status":"page"})");
  this->harness.pagePosts(*view, kContractWorld, "otherHandler", R"({"status":"other"})");
  this->harness.pagePosts(*view, kContractWorld, "pinLayout", R"({"status":"ok"})");
  ASSERT_TRUE(this->harness.runUntil([&] { return !recorded.all<web_event::ScriptMessage>().empty(); }));
  this->harness.settle();
  const auto messages = recorded.all<web_event::ScriptMessage>();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].name, "pinLayout");
  EXPECT_EQ(messages[0].world, kContractWorld);
  EXPECT_TRUE(messages[0].isMainFrame);
  EXPECT_EQ(messages[0].body, R"({"status":"ok"})");
  EXPECT_EQ(messages[0].generation, view->generation());
}

TYPED_TEST_P(WebPortContract, CallAsyncAnswersOnceAndRefusesArgumentsThatAreNotNames) {
  auto view = this->harness.engine().makeWebView(contractConfiguration());
  this->harness.loadPlainPage(*view);
  CompletionProbe<std::string> answered;
  view->callAsync("return true;", R"({"patches":[{"mid":1,"html":"<b>x</b>"}]})", kContractWorld, answered.completion());
  ASSERT_TRUE(this->harness.runUntil([&] { return answered.calls > 0; }));
  ASSERT_TRUE(answered.result->has_value());
  EXPECT_EQ(**answered.result, "true");

  for (const char* arguments : {R"([1,2])", R"({"not a name":1})", R"({"return":1})", "not json"}) {
    CompletionProbe<std::string> refused;
    view->callAsync("return true;", arguments, kContractWorld, refused.completion());
    ASSERT_TRUE(this->harness.runUntil([&] { return refused.calls > 0; })) << arguments;
    ASSERT_FALSE(refused.result->has_value()) << arguments;
    EXPECT_EQ(refused.result->error(), WebError::invalidArguments) << arguments;
  }
  this->harness.settle();
  EXPECT_EQ(answered.calls, 1);
}

TYPED_TEST_P(WebPortContract, APendingCallFailsWhenThePageNavigatesAndWhenTheViewGoes) {
  auto view = this->harness.engine().makeWebView(contractConfiguration());
  this->harness.loadPlainPage(*view);
  CompletionProbe<std::string> navigated;
  view->callAsync("return await new Promise(() => {});", "{}", kContractWorld, navigated.completion());
  this->harness.loadPlainPage(*view);
  ASSERT_TRUE(this->harness.runUntil([&] { return navigated.calls > 0; }));
  ASSERT_FALSE(navigated.result->has_value());
  EXPECT_EQ(navigated.result->error(), WebError::navigatedAway);

  CompletionProbe<std::string> closed;
  view->callAsync("return await new Promise(() => {});", "{}", kContractWorld, closed.completion());
  view.reset();
  ASSERT_TRUE(this->harness.runUntil([&] { return closed.calls > 0; }));
  ASSERT_FALSE(closed.result->has_value());
  EXPECT_EQ(closed.result->error(), WebError::viewClosed);
  this->harness.settle();
  EXPECT_EQ(navigated.calls, 1);
  EXPECT_EQ(closed.calls, 1);
}

TYPED_TEST_P(WebPortContract, TwoStoresKeepTheirCookiesApart) {
  auto& stores = this->harness.engine().dataStores();
  const Uuid first = Uuid::random();
  const Uuid second = Uuid::random();
  WebHTTPCookie cookie;
  cookie.name = "session";
  cookie.value = "one";
  cookie.domain = "example.test";
  cookie.expiresAt = 4102444800.0;
  cookie.isHTTPOnly = true;
  CompletionProbe<void> written;
  stores.cookies(first).set(cookie, written.completion());
  ASSERT_TRUE(this->harness.runUntil([&] { return written.calls > 0; }));
  ASSERT_TRUE(written.result->has_value());

  auto readJar = [&](const Uuid& store) {
    CompletionProbe<std::vector<WebHTTPCookie>> read;
    stores.cookies(store).getAll(read.completion());
    EXPECT_TRUE(this->harness.runUntil([&] { return read.calls > 0; }));
    EXPECT_TRUE(read.result && read.result->has_value());
    return read.result && read.result->has_value() ? **read.result : std::vector<WebHTTPCookie>{};
  };
  const auto firstJar = readJar(first);
  ASSERT_EQ(firstJar.size(), 1u);
  EXPECT_EQ(firstJar[0].name, "session");
  EXPECT_EQ(firstJar[0].value, "one");
  EXPECT_TRUE(firstJar[0].isHTTPOnly);
  EXPECT_TRUE(readJar(second).empty());

  CompletionProbe<void> removed;
  stores.cookies(first).remove(cookie, removed.completion());
  ASSERT_TRUE(this->harness.runUntil([&] { return removed.calls > 0; }));
  ASSERT_TRUE(removed.result->has_value());
  EXPECT_TRUE(readJar(first).empty());
}

TYPED_TEST_P(WebPortContract, AStoreInUseCannotBeRemovedUntilItsViewGoes) {
  auto& stores = this->harness.engine().dataStores();
  const Uuid store = Uuid::random();
  auto view = this->harness.engine().makeWebView(contractConfiguration(store));
  CompletionProbe<void> refused;
  stores.remove(store, refused.completion());
  ASSERT_TRUE(this->harness.runUntil([&] { return refused.calls > 0; }));
  ASSERT_FALSE(refused.result->has_value());
  EXPECT_EQ(refused.result->error(), WebError::storeInUse);

  view.reset();
  this->harness.settle();
  CompletionProbe<void> removed;
  stores.remove(store, removed.completion());
  ASSERT_TRUE(this->harness.runUntil([&] { return removed.calls > 0; }));
  EXPECT_TRUE(removed.result->has_value()) << describe(removed.result->error());
  CompletionProbe<std::vector<Uuid>> listed;
  stores.list(listed.completion());
  ASSERT_TRUE(this->harness.runUntil([&] { return listed.calls > 0; }));
  ASSERT_TRUE(listed.result->has_value());
  EXPECT_EQ(std::count((*listed.result)->begin(), (*listed.result)->end(), store), 0);
}

TYPED_TEST_P(WebPortContract, ClearingAStoreEmptiesItsJarAndAnUnusedOneGoes) {
  auto& stores = this->harness.engine().dataStores();
  const Uuid store = Uuid::random();
  WebHTTPCookie cookie;
  cookie.name = "session";
  cookie.value = "one";
  cookie.domain = "example.test";
  CompletionProbe<void> written;
  stores.cookies(store).set(cookie, written.completion());
  ASSERT_TRUE(this->harness.runUntil([&] { return written.calls > 0; }));
  CompletionProbe<void> cleared;
  stores.clear(store, cleared.completion());
  ASSERT_TRUE(this->harness.runUntil([&] { return cleared.calls > 0; }));
  ASSERT_TRUE(cleared.result->has_value());
  CompletionProbe<std::vector<Uuid>> listed;
  stores.list(listed.completion());
  ASSERT_TRUE(this->harness.runUntil([&] { return listed.calls > 0; }));
  ASSERT_TRUE(listed.result->has_value());
  EXPECT_EQ(std::count((*listed.result)->begin(), (*listed.result)->end(), store), 0);

  CompletionProbe<std::vector<WebHTTPCookie>> read;
  stores.cookies(store).getAll(read.completion());
  ASSERT_TRUE(this->harness.runUntil([&] { return read.calls > 0; }));
  ASSERT_TRUE(read.result->has_value());
  EXPECT_TRUE((*read.result)->empty());
}

TYPED_TEST_P(WebPortContract, ZoomInTheEnginesRangeReadsBack) {
  auto view = this->harness.engine().makeWebView(contractConfiguration());
  this->harness.loadPlainPage(*view);
  for (double zoom : {0.5, 1.5, 3.0}) {
    view->setPageZoom(zoom);
    EXPECT_DOUBLE_EQ(view->pageZoom(), zoom);
  }
}

REGISTER_TYPED_TEST_SUITE_P(WebPortContract, LoadRefusesEverySchemeButHttpAndHttpsAndLoadsNothing,
                            EventsCarryTheGenerationOfTheirView, OnlyTheHandlersWorldReachesTheHandler,
                            CallAsyncAnswersOnceAndRefusesArgumentsThatAreNotNames,
                            APendingCallFailsWhenThePageNavigatesAndWhenTheViewGoes,
                            TwoStoresKeepTheirCookiesApart, AStoreInUseCannotBeRemovedUntilItsViewGoes,
                            ClearingAStoreEmptiesItsJarAndAnUnusedOneGoes,
                            ZoomInTheEnginesRangeReadsBack);

}  // namespace zelvora::ui::contract
