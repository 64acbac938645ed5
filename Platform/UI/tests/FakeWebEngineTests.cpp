// The web port's contract over the fake engine, and the scripting the fake offers tests.
#include "Platform/UI/testing/FakeWebEngine.hpp"

#include <gtest/gtest.h>

#include "Platform/Runtime/testing/TestEnv.hpp"
#include "Platform/UI/Web/tests/WebPortContract.hpp"

namespace zelvora::ui {
namespace {

using testing::FakeWebEngine;
using testing::FakeWebView;
using namespace contract;

WebHTTPCookie plainCookie(std::string name, std::string value) {
  WebHTTPCookie cookie;
  cookie.name = std::move(name);
  cookie.value = std::move(value);
  cookie.domain = "example.test";
  return cookie;
}

// The fake answers "return true;" with true and holds every other body, as a page would a promise
// that never settles.
class FakeHarness final : public WebPortHarness {
 public:
  WebEngine& engine() override { return engine_; }
  bool runUntil(const std::function<bool()>& done) override {
    env_.runUntilIdle();
    return done();
  }
  void settle() override { env_.runUntilIdle(); }
  void loadPlainPage(WebView& view) override {
    auto& fake = dynamic_cast<FakeWebView&>(view);
    fake.setScriptResponder([](const testing::FakeScriptCall& call) -> std::optional<Result<std::string, WebError>> {
      if (call.script == "return true;") return std::string("true");
      return std::nullopt;
    });
    ASSERT_TRUE(fake.load({"http://127.0.0.1:8080/plain"}));
    fake.emit(web_event::ResponsePolicy{0, true, 200});
    fake.emit(web_event::DidCommit{});
    fake.emit(web_event::DidFinish{});
    env_.runUntilIdle();
  }
  void pagePosts(WebView& view, const WebContentWorld& world, const std::string& name,
                 const std::string& body) override {
    dynamic_cast<FakeWebView&>(view).post(name, world, true, body);
  }

 private:
  runtime::TestEnv env_;
  MainQueue queue_{env_};
  FakeWebEngine engine_{queue_};
};

using FakeBackends = ::testing::Types<FakeHarness>;
INSTANTIATE_TYPED_TEST_SUITE_P(Fake, WebPortContract, FakeBackends);

class FakeWebEngineScripting : public ::testing::Test {
 protected:
  std::shared_ptr<FakeWebView> makeView() {
    auto view = std::dynamic_pointer_cast<FakeWebView>(engine.makeWebView(contractConfiguration()));
    view->setEventHandler(recorded.sink());
    return view;
  }

  runtime::TestEnv env;
  MainQueue queue{env};
  FakeWebEngine engine{queue};
  RecordedEvents recorded;
};

TEST_F(FakeWebEngineScripting, ASubFrameMessageArrivesMarkedSoAndAnUnregisteredHandlerGetsNothing) {
  auto view = makeView();
  EXPECT_TRUE(view->post("pinLayout", kContractWorld, false, R"({"status":"ok"})"));
  EXPECT_FALSE(view->post("pinLayout", WebContentWorld::page(), true, R"({"status":"ok"})"));
  view->removeHandler("pinLayout", kContractWorld);
  EXPECT_FALSE(view->post("pinLayout", kContractWorld, true, R"({"status":"ok"})"));
  const auto messages = recorded.all<web_event::ScriptMessage>();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_FALSE(messages[0].isMainFrame);
}

TEST_F(FakeWebEngineScripting, HeldCallsAnswerInOrderAndFailWhenTheContentProcessEnds) {
  auto view = makeView();
  CompletionProbe<std::string> first;
  CompletionProbe<std::string> second;
  CompletionProbe<std::string> third;
  view->evaluate("1", kContractWorld, first.completion());
  view->evaluate("window.__zelvoraTrackNow && window.__zelvoraTrackNow(); true;", kContractWorld, nullptr);
  view->callAsync("return 2;", "{}", kContractWorld, second.completion());
  view->callAsync("return 3;", "{}", kContractWorld, third.completion());
  view->answerNext(std::string("1"));
  env.runUntilIdle();
  EXPECT_EQ(first.calls, 1);
  EXPECT_EQ(second.calls, 0);

  view->emit(web_event::ProcessTerminated{});
  env.runUntilIdle();
  for (auto* probe : {&second, &third}) {
    ASSERT_EQ(probe->calls, 1);
    EXPECT_EQ(probe->result->error(), WebError::processTerminated);
  }
  view->answerNext(std::string("late"));
  env.runUntilIdle();
  EXPECT_EQ(second.calls, 1);
  ASSERT_EQ(view->scriptCalls().size(), 4u);
  EXPECT_FALSE(view->scriptCalls()[1].hasCompletion);
  EXPECT_EQ(recorded.all<web_event::ProcessTerminated>().front().generation, view->generation());
}

TEST_F(FakeWebEngineScripting, ScriptedStoreFailuresReachTheirCompletionsOneEach) {
  const Uuid store = Uuid::random();
  engine.failNextStoreOperation(WebError::storeFailed);
  CompletionProbe<void> failed;
  CompletionProbe<void> written;
  engine.cookies(store).set(plainCookie("a", "1"), failed.completion());
  engine.cookies(store).set(plainCookie("b", "2"), written.completion());
  env.runUntilIdle();
  ASSERT_EQ(failed.calls, 1);
  EXPECT_EQ(failed.result->error(), WebError::storeFailed);
  ASSERT_EQ(written.calls, 1);
  EXPECT_TRUE(written.result->has_value());
  ASSERT_EQ(engine.jar(store).size(), 1u);
  EXPECT_EQ(engine.jar(store)[0].name, "b");
  EXPECT_EQ(engine.storeCalls().size(), 2u);
}

TEST_F(FakeWebEngineScripting, ClearEmptiesTheJarButKeepsAStoreInUse) {
  const Uuid store = Uuid::random();
  auto view = std::dynamic_pointer_cast<FakeWebView>(engine.makeWebView(contractConfiguration(store)));
  engine.cookies(store).set(plainCookie("a", "1"), [](auto) {});
  CompletionProbe<void> cleared;
  engine.dataStores().clear(store, cleared.completion());
  CompletionProbe<std::vector<Uuid>> listed;
  engine.dataStores().list(listed.completion());
  env.runUntilIdle();
  ASSERT_EQ(cleared.calls, 1);
  EXPECT_TRUE(cleared.result->has_value());
  EXPECT_TRUE(engine.jar(store).empty());
  ASSERT_TRUE(listed.result->has_value());
  EXPECT_EQ(**listed.result, std::vector<Uuid>{store});
}

TEST_F(FakeWebEngineScripting, EveryCallIsRecordedInOrder) {
  auto view = makeView();
  ASSERT_FALSE(view->load({"chrome://kill"}));
  view->stopLoading();
  view->setMediaSuspended(true);
  view->removeAllUserScripts();
  view->snapshot({0, 0, 100, 50}, 50, true, [](auto) {});
  EXPECT_EQ(view->calls(), (std::vector<std::string>{"load chrome://kill", "stopLoading", "suspendMedia",
                                                     "removeAllUserScripts",
                                                     "snapshot 100.000000x50.000000 50.000000 afterUpdates"}));
  EXPECT_EQ(view->pendingSnapshots(), 1u);
}

}  // namespace
}  // namespace zelvora::ui
