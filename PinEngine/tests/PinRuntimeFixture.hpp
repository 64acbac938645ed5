// A pin runtime over fake ports on the manual clock: the source window "Notes" (800 x 600 at
// (200, 100) on screen), the events it emits, and frames to feed its capture. Test thread only.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "PinCore/testing/FakeCapture.hpp"
#include "PinCore/testing/FakeElementPorts.hpp"
#include "PinCore/testing/FakeWindowPorts.hpp"
#include "PinCore/testing/RunInTest.hpp"
#include "PinEngine/PinRuntime.hpp"
#include "Platform/Runtime/testing/TestEnv.hpp"

namespace zelvora::testing {

using namespace std::chrono_literals;

inline AppWindow notesWindow(std::uint32_t id = 7, Rect frame = Rect(200, 100, 800, 600)) {
  return AppWindow(id, 100, std::string("com.example.notes"), "Notes", std::string("Shopping"), frame, true);
}

inline CaptureSpec captureOf(const AppWindow& window, TargetSpec target) {
  CaptureSpec capture;
  capture.source = SourceIdentity(window);
  capture.target = std::move(target);
  return capture;
}

class PinRuntimeFixture : public ::testing::Test {
 protected:
  // Declared first, destroyed last.
  runtime::TestEnv env;
  std::shared_ptr<FakeWindowDirectory> windows = std::make_shared<FakeWindowDirectory>(env);
  std::shared_ptr<FakeElementTree> elements = std::make_shared<FakeElementTree>(env);
  std::shared_ptr<FakeCaptureProvider> capture = std::make_shared<FakeCaptureProvider>(env);
  std::shared_ptr<FakeTextRecognizer> recognizer = std::make_shared<FakeTextRecognizer>(env);

  PinID pin = PinID(Uuid::parse("6F9619FF-8B86-D011-B42D-00C04FC964FF").value());
  AppWindow notes = notesWindow();
  std::vector<PinEvent> events;
  std::vector<CaptureRefinement> refinements;
  std::vector<AppWindow> resolved;
  bool keepsDrawing = false;
  std::shared_ptr<PinRuntime> runtime;

  PinRuntimeFixture() { windows->show({notes}); }

  ~PinRuntimeFixture() override {
    if (runtime) stopRuntime();
    env.runUntilIdle();
  }

  EngineServices services(bool withRecognizer = false) const {
    return EngineServices(windows, elements, capture, withRecognizer ? recognizer : nullptr);
  }

  // Makes (and keeps) the runtime under test.
  std::shared_ptr<PinRuntime> makeRuntime(CaptureSpec spec, std::optional<AppWindow> window = std::nullopt,
                                          std::optional<ElementHandle> handle = std::nullopt, bool paused = false,
                                          bool withRecognizer = false) {
    auto onEvent = [this](PinEvent event) {
      EXPECT_TRUE(runtime == nullptr || runtime::isCurrent(runtime->executor())) << "events come on the runtime";
      EXPECT_EQ(event.pinID, pin);
      events.push_back(std::move(event));
    };
    auto onRefine = [this](CaptureRefinement refinement) { refinements.push_back(std::move(refinement)); };
    auto onResolved = [this](AppWindow resolvedWindow) {
      EXPECT_TRUE(runtime::isCurrent(env.mainActor())) << "resolved windows are told on the main actor";
      resolved.push_back(std::move(resolvedWindow));
    };
    auto keeps = [this](std::uint32_t) { return keepsDrawing; };
    runtime = PinRuntime::make(env, pin, std::move(spec), services(withRecognizer), std::move(window), handle, paused,
                               keeps, onEvent, onRefine, onResolved);
    return runtime;
  }

  void start() { ASSERT_TRUE(runInTest(env, runtime->start())); }
  void stopRuntime() { ASSERT_TRUE(runInTest(env, runtime->stop())); }
  void setPaused(bool paused) { ASSERT_TRUE(runInTest(env, runtime->setPaused(paused))); }
  void updateAlert(ChangeAlert alert) { ASSERT_TRUE(runInTest(env, runtime->updateAlert(alert))); }

  // The states published so far, in order.
  std::vector<PinState> states() const {
    std::vector<PinState> result;
    for (const PinEvent& event : events) {
      if (const auto* state = std::get_if<PinEvent::State>(&event.value)) result.push_back(state->state);
    }
    return result;
  }
  std::vector<CapturedFrame> shownFrames() const {
    std::vector<CapturedFrame> result;
    for (const PinEvent& event : events) {
      if (const auto* frame = std::get_if<PinEvent::Frame>(&event.value)) result.push_back(frame->frame);
    }
    return result;
  }
  std::vector<PinActivity> activities() const {
    std::vector<PinActivity> result;
    for (const PinEvent& event : events) {
      if (const auto* activity = std::get_if<PinEvent::Activity>(&event.value)) result.push_back(activity->activity);
    }
    return result;
  }

  std::shared_ptr<FakeCaptureStream> stream(std::size_t index) const { return capture->streams().at(index); }
  std::shared_ptr<FakeCaptureStream> latestStream() const { return capture->streams().back(); }
  // The region each capture was started with, in order.
  std::vector<Rect> startedRegions() const {
    std::vector<Rect> regions;
    for (const auto& call : capture->onStartCapture.calls()) regions.push_back(std::get<1>(call));
    return regions;
  }

  // A frame of `region` (window points) at one pixel per point, whose timestamp is the wall clock.
  CapturedFrame frameOf(Rect region, std::optional<std::vector<Rect>> changes = std::nullopt) {
    const auto key = std::make_pair(region.width(), region.height());
    auto& image = images[key];
    if (!image) {
      image = std::make_shared<const PixelImage>(
          PixelImage(static_cast<std::size_t>(region.width()), static_cast<std::size_t>(region.height())));
    }
    const double timestamp = env.wallNow().time_since_epoch().count();
    return CapturedFrame(image, region, timestamp, std::move(changes));
  }
  // Produces a frame on the newest capture and lets the runtime take it.
  void produce(CapturedFrame frame) {
    ASSERT_TRUE(latestStream()->produce(std::move(frame)));
    env.runUntilIdle();
  }
  void report(SourceVisibility visibility) {
    ASSERT_TRUE(latestStream()->report(visibility));
    env.runUntilIdle();
  }

 private:
  std::map<std::pair<double, double>, ImageRef> images;
};

}  // namespace zelvora::testing
