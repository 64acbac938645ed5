// The manager's actions the delegate carries out, and the pin windows it hands the thumbnails, over
// recording fakes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "PinUI/tests/PinSpecFixtures.hpp"
#include "Platform/Runtime/testing/TestEnv.hpp"
#include "Zelvora/AppDelegate.hpp"
#include "Zelvora/tests/RecordingShellPorts.hpp"

namespace zelvora {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;
using testing::capturePin;
using testing::RecordingPorts;
using testing::webPin;

class AppDelegateManagerTest : public ::testing::Test {
 protected:
  AppDelegateManagerTest() {
    delegate->applicationDidFinishLaunching();
    env.runUntilIdle();
    windows.specs = {capture, web};
    delegate->sync(windows.specs);
    ports->calls.clear();
    ports->picking.calls.clear();
  }

  std::vector<std::string> windowLabels(const PinThumbnailStore::WebPinsProvider& provider) const {
    std::vector<std::string> labels;
    for (const auto& [pin, source] : provider()) {
      if (source) labels.push_back(windows.label(pin));
    }
    return labels;
  }

  runtime::TestEnv env;
  std::shared_ptr<RecordingPorts> ports = std::make_shared<RecordingPorts>(env);
  testing::RecordingPinWindowPorts& windows = ports->pinWindows;
  std::shared_ptr<AppDelegate> delegate = AppDelegate::make(env, ports, {"1.2 (34)", [] {}});
  PinSpec capture = [] {
    auto spec = capturePin();
    spec.title = "Capture";
    return spec;
  }();
  PinSpec web = [] {
    auto spec = webPin("https://example.com/board");
    spec.title = "Web";
    return spec;
  }();
};

// A web pin's source is its page: the browser opens it and no window of another application is
// brought forward; every other pin, known or not, brings its source forward.
TEST_F(AppDelegateManagerTest, ShowSourceOpensAWebPinsPageAndBringsAnyOtherPinsSourceForward) {
  struct Case {
    const char* name;
    PinID pin;
    std::vector<std::string> windowCalls;
    std::vector<std::string> pickingCalls;
  };
  const Case cases[] = {
      {"web pin", web.id, {"window Web openWebPinInBrowser"}, {}},
      {"capture pin", capture.id, {}, {"bringSourceToFront"}},
      {"unknown pin", PinID(Uuid::random()), {}, {"bringSourceToFront"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ports->managerActions.showSource(c.pin);
    EXPECT_EQ(std::exchange(ports->calls, {}), c.windowCalls);
    EXPECT_EQ(std::exchange(ports->picking.calls, {}), c.pickingCalls);
  }
}

TEST_F(AppDelegateManagerTest, ShowSourceDoesNothingOnceTheDelegateIsGone) {
  const auto showSource = ports->managerActions.showSource;
  delegate.reset();
  ports->calls.clear();
  ports->picking.calls.clear();
  showSource(web.id);
  showSource(capture.id);
  EXPECT_THAT(ports->picking.calls, IsEmpty());
  EXPECT_THAT(ports->calls, IsEmpty());
}

// The thumbnails snapshot web pins from the windows themselves; a window without a web view
// declines, so every window is offered, and none once the delegate is gone.
TEST_F(AppDelegateManagerTest, TheThumbnailsSnapshotEveryPinWindowWhileTheDelegateLives) {
  const auto provider = windows.webThumbnails;
  ASSERT_TRUE(provider);
  EXPECT_THAT(windowLabels(provider), UnorderedElementsAre("Capture", "Web"));

  windows.specs = {web};
  delegate->sync(windows.specs);
  EXPECT_THAT(windowLabels(provider), ElementsAre("Web"));

  delegate.reset();
  EXPECT_THAT(provider(), IsEmpty());
}

// Every report of hidden sources after launch reaches the settings' count before the rows are
// rebuilt; once the delegate is gone a report changes nothing.
TEST_F(AppDelegateManagerTest, TheHiddenSourceCountFollowsEveryReportOfTheCoordinator) {
  const auto report = ports->hiddenSourcesHandler;
  ASSERT_TRUE(report);
  report({2, {capture.id}});
  EXPECT_THAT(std::exchange(ports->calls, {}), ElementsAre("manager.hiddenSourceCount 2", "manager.rows"));
  report(HiddenSourcesSnapshot::empty());
  EXPECT_THAT(std::exchange(ports->calls, {}), ElementsAre("manager.hiddenSourceCount 0", "manager.rows"));

  delegate.reset();
  report({1, {web.id}});
  EXPECT_THAT(ports->calls, IsEmpty());
}

}  // namespace
}  // namespace zelvora
