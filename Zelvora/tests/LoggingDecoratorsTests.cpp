// The verbose wrappers of the capture provider and the element tree: every call reaches the wrapped
// object unchanged and its answer comes back unchanged; the lines they write go to standard error
// only, and only in verbose mode.
// g++ 12 takes asio's recycling allocator of the fakes' coroutine frames for a mismatched delete;
// each frame is allocated and freed by the same awaitable_frame_base operators.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "PinCore/testing/FakeCapture.hpp"
#include "PinCore/testing/FakeElementPorts.hpp"
#include "PinCore/testing/RunInTest.hpp"
#include "Zelvora/LogFile.hpp"
#include "Zelvora/LoggingCaptureProvider.hpp"
#include "Zelvora/LoggingElementTree.hpp"
#include "Zelvora/tests/LogTestSupport.hpp"

namespace zelvora {
namespace {

namespace fs = std::filesystem;
using testing::runInTest;

// One object behind both element ports, as the real tree is.
struct FakeTreeAndLocator final : ElementTree, WebElementLocating {
  explicit FakeTreeAndLocator(runtime::Env& env) : tree(env), web(env) {}

  runtime::Async<std::vector<ElementCandidate>> candidates(Point at, AppWindow in) override {
    return tree.candidates(at, std::move(in));
  }
  runtime::Async<std::optional<Rect>> frame(ElementHandle of) override { return tree.frame(of); }
  runtime::Async<std::optional<ElementCandidate>> find(ElementFingerprint fingerprint, AppWindow in) override {
    return tree.find(std::move(fingerprint), std::move(in));
  }
  runtime::Async<void> release(ElementHandle handle) override { return tree.release(handle); }
  runtime::Async<void> relinquishUnused() override { return tree.relinquishUnused(); }
  runtime::Async<std::optional<Point>> webViewportOrigin(AppWindow in) override {
    return web.webViewportOrigin(std::move(in));
  }
  runtime::Async<std::optional<ElementCandidate>> findWebAnchor(WebLocator locator, std::optional<Rect> viewportRect,
                                                               AppWindow in) override {
    return web.findWebAnchor(std::move(locator), viewportRect, std::move(in));
  }
  runtime::Async<std::optional<WebLocator>> webLocator(ElementHandle handle, AppWindow in) override {
    return web.webLocator(handle, std::move(in));
  }

  testing::FakeElementTree tree;
  testing::FakeWebElementLocator web;
};

AppWindow windowNumbered(std::uint32_t id) { return AppWindow(id, 501, std::nullopt, "Notes", std::nullopt, {}, true); }

ElementFingerprint fingerprintOf(std::string role, std::optional<std::string> domIdentifier) {
  ElementFingerprint fingerprint;
  fingerprint.role = std::move(role);
  fingerprint.domIdentifier = std::move(domIdentifier);
  return fingerprint;
}

class LoggingDecoratorsTest : public ::testing::Test {
 protected:
  // The lines that reached standard error, once the log queue has run.
  std::vector<std::string> standardErrorLines() {
    env.runUntilIdle();
    return standardError;
  }

  testing::TemporaryFolder folder;
  runtime::TestEnv env;
  std::vector<std::string> standardError;
  LogFile logFile{folder.path(), LogFile::standardMaxBytes, LogFile::standardMaxFiles, env,
                  LogFile::Options{[this](std::string_view line) { standardError.emplace_back(line); }, "UTC"}};
  DebugLog verbose{true, logFile, env};
  DebugLog quiet{false, logFile, env};
  std::shared_ptr<FakeTreeAndLocator> inner = std::make_shared<FakeTreeAndLocator>(env);
  std::shared_ptr<testing::FakeCaptureProvider> provider = std::make_shared<testing::FakeCaptureProvider>(env);
};

TEST_F(LoggingDecoratorsTest, ALookupLogsItsFingerprintWindowAndOutcomeAndAnswersWhatTheTreeFound) {
  const ElementCandidate found{ElementHandle{7}, fingerprintOf("AXLink", "buy"), Rect(10, 20, 30.5, 40)};
  struct Case {
    const char* what;
    ElementFingerprint fingerprint;
    std::uint32_t window;
    std::optional<ElementCandidate> answer;
    std::string line;
  };
  const Case cases[] = {
      {"nothing found, no DOM identifier", fingerprintOf("AXButton", std::nullopt), 42, std::nullopt,
       "[pin] find AXButton#- in window 42 → nil"},
      {"found, with a DOM identifier", fingerprintOf("AXLink", "buy"), 7, found,
       "[pin] find AXLink#buy in window 7 → (10.0, 20.0, 30.5, 40.0)"},
  };
  LoggingElementTree logging(inner, verbose);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    standardError.clear();
    inner->tree.onFind.answer(c.answer);
    EXPECT_EQ(runInTest(env, logging.find(c.fingerprint, windowNumbered(c.window))).value(), c.answer);
    EXPECT_EQ(standardErrorLines(), std::vector<std::string>{c.line});
    const auto [asked, in] = inner->tree.onFind.calls().back();
    EXPECT_EQ(asked, c.fingerprint);
    EXPECT_EQ(in.id, c.window);
  }
  EXPECT_FALSE(fs::exists(folder.path() / "pin.log")) << "the lines never reach the log file";
}

TEST_F(LoggingDecoratorsTest, AWebLocatorLogsItsSelectorOrNil) {
  LoggingElementTree logging(inner, verbose);
  inner->web.onWebLocator.answer(WebLocator{"#buy > span", "https://shop.example/item"});
  EXPECT_EQ(runInTest(env, logging.webLocator(ElementHandle{3}, windowNumbered(9)))->value().selector, "#buy > span");
  inner->web.onWebLocator.answer(std::nullopt);
  EXPECT_FALSE(runInTest(env, logging.webLocator(ElementHandle{3}, windowNumbered(9)))->has_value());
  EXPECT_EQ(standardErrorLines(), (std::vector<std::string>{"[pin] webLocator → #buy > span", "[pin] webLocator → nil"}));
}

TEST_F(LoggingDecoratorsTest, TheOtherElementCallsOnlyForward) {
  LoggingElementTree logging(inner, verbose);
  const std::vector<ElementCandidate> under{{ElementHandle{1}, fingerprintOf("AXButton", std::nullopt), Rect(1, 2, 3, 4)}};
  inner->tree.onCandidates.answer(under);
  inner->tree.onFrame.answer(Rect(5, 6, 7, 8));
  inner->web.onWebViewportOrigin.answer(Point(0, 80));
  EXPECT_EQ(runInTest(env, logging.candidates(Point(3, 4), windowNumbered(5))).value(), under);
  EXPECT_EQ(runInTest(env, logging.frame(ElementHandle{1})).value(), std::optional<Rect>(Rect(5, 6, 7, 8)));
  EXPECT_EQ(runInTest(env, logging.webViewportOrigin(windowNumbered(5))).value(), std::optional<Point>(Point(0, 80)));
  EXPECT_TRUE(runInTest(env, logging.findWebAnchor(WebLocator{"#a", "https://a.example"}, std::nullopt, windowNumbered(5))));
  EXPECT_TRUE(runInTest(env, logging.release(ElementHandle{1})));
  EXPECT_TRUE(runInTest(env, logging.relinquishUnused()));
  EXPECT_EQ(inner->tree.releasedHandles(), std::vector<ElementHandle>{ElementHandle{1}});
  EXPECT_EQ(inner->tree.onRelinquishUnused.callCount(), 1u);
  EXPECT_EQ(inner->web.onFindWebAnchor.callCount(), 1u);
  EXPECT_TRUE(standardErrorLines().empty());
}

TEST_F(LoggingDecoratorsTest, ACaptureStartLogsItsOutcomeAndTheCallerKeepsTheDenial) {
  LoggingCaptureProvider logging(provider, verbose);
  auto started = runInTest(env, logging.startCapture(windowNumbered(42), Rect(0, 0, 100, 50.5), RefreshMode::live));
  ASSERT_TRUE(started && started->has_value());
  EXPECT_EQ(started->value(), provider->streams().back()) << "the provider's own stream";

  const CaptureFailure denied{CaptureStartError::screenRecordingDenied};
  provider->refuse(denied);
  auto refused = runInTest(env, logging.startCapture(windowNumbered(42), Rect(0, 0, 100, 50), RefreshMode::periodic));
  ASSERT_TRUE(refused && !refused->has_value());
  EXPECT_EQ(refused->error(), denied);
  EXPECT_EQ(standardErrorLines(),
            (std::vector<std::string>{"[pin] startCapture ok window=42 region=(0.0, 0.0, 100.0, 50.5) refresh=live",
                                      "[pin] startCapture FAILED window=42 region=(0.0, 0.0, 100.0, 50.0) "
                                      "error=screenRecordingDenied"}));
}

TEST_F(LoggingDecoratorsTest, WithVerboseModeOffAWrapperForwardsWithoutALine) {
  LoggingCaptureProvider capture(provider, quiet);
  LoggingElementTree tree(inner, quiet);
  provider->refuse(CaptureFailure{CaptureError::streamFailed});
  auto refused = runInTest(env, capture.startCapture(windowNumbered(1), Rect(0, 0, 10, 10), RefreshMode::live));
  EXPECT_EQ(refused->error(), CaptureFailure{CaptureError::streamFailed});
  EXPECT_FALSE(runInTest(env, tree.find(fingerprintOf("AXButton", std::nullopt), windowNumbered(42)))->has_value());
  EXPECT_EQ(inner->tree.onFind.callCount(), 1u);
  EXPECT_TRUE(standardErrorLines().empty());
}

}  // namespace
}  // namespace zelvora
