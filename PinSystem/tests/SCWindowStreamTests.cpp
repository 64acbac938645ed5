#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "PinSystem/SCWindowStream.hpp"
#include "PinSystem/tests/CaptureFakes.hpp"
#include "PinSystem/tests/CaptureFixture.hpp"
#include "Platform/Foundation/SystemLogger.hpp"

namespace zelvora {
namespace {

using namespace std::chrono_literals;
using desktop::DirtyRectArray;
namespace FrameStatus = desktop::FrameStatus;
using desktop::SimDirtyRectsForm;
using desktop::SimStreamCall;

// What one event said; pixels are checked while the handler runs, the only time they are readable.
struct SeenEvent {
  bool stopped = false;
  bool isComplete = false;
  Rect region;
  std::optional<std::vector<Rect>> dirtyRects;
  bool hasPixels = false;
  std::int64_t width = 0;
  std::int64_t height = 0;
  std::int64_t bytesPerRow = 0;
  bool basePointsIntoContents = false;
  std::uint8_t firstBlue = 0;
};

SeenEvent see(const WindowStreamEvent& event) {
  SeenEvent seen;
  const auto* sample = std::get_if<WindowStreamSample>(&event);
  if (sample == nullptr) {
    seen.stopped = true;
    return seen;
  }
  seen.isComplete = sample->isComplete;
  seen.region = sample->region;
  seen.dirtyRects = sample->dirtyRects;
  if (const auto& pixels = sample->pixels) {
    seen.hasPixels = true;
    seen.width = pixels->width;
    seen.height = pixels->height;
    seen.bytesPerRow = pixels->bytesPerRow;
    seen.basePointsIntoContents = pixels->contents && pixels->base == pixels->contents->bytes().data();
    seen.firstBlue = pixels->base[0];
  }
  return seen;
}

// A hand-made sample buffer, for what the simulated service never sends.
desktop::SampleBuffer sampleOf(std::size_t width, std::size_t height, std::optional<std::int64_t> status,
                               std::optional<desktop::DirtyRectsAttachment> dirtyRects = std::nullopt) {
  desktop::SampleBuffer buffer;
  buffer.attachments = std::vector<desktop::FrameInfo>{{.status = status, .dirtyRects = std::move(dirtyRects)}};
  buffer.imageBuffer = std::make_shared<desktop::PixelBuffer>(std::make_shared<const PixelImage>(width, height));
  return buffer;
}

class SCWindowStreamTest : public testing::CaptureFixture {
 protected:
  SCWindowStreamTest() {
    window = sim.openWindow({.owner = kSourcePID, .bounds = {100, 100, 400, 300}});
    sim.draw(window, *testing::greyPicture(800, 600, 40));
    services.log = systemLog.logger("capture");
  }

  Result<std::shared_ptr<SCWindowStream>, WindowStreamFailure> start(Rect region) {
    WindowStreamEventHandler onEvent = [events = events](const WindowStreamEvent& event) {
      events->push_back(see(event));
    };
    auto started = await(SCWindowStream::start(services, window, region, 1s, std::move(onEvent)));
    EXPECT_TRUE(started.has_value()) << "start never returned";
    return std::move(*started);
  }

  std::shared_ptr<SCWindowStream> started(Rect region) {
    auto result = start(region);
    EXPECT_TRUE(result);
    return result ? *result : nullptr;
  }

  std::shared_ptr<desktop::SimDisplayStream> simStream() { return capture.streams().back(); }

  std::vector<SeenEvent> samples() const {
    std::vector<SeenEvent> found;
    for (const auto& event : *events) {
      if (!event.stopped) found.push_back(event);
    }
    return found;
  }

  std::shared_ptr<std::vector<std::string>> lines = std::make_shared<std::vector<std::string>>();
  foundation::SystemLog systemLog{true, [lines = lines](std::string_view line) { lines->emplace_back(line); }};
  std::shared_ptr<std::vector<SeenEvent>> events = std::make_shared<std::vector<SeenEvent>>();
  desktop::WindowNumber window = 0;
};

TEST_F(SCWindowStreamTest, AWindowMissingFromTheShareableContentFailsAndNeverSendsAnEvent) {
  capture.leaveOutOfShareableContent(window, true);
  auto result = start({0, 0, 100, 50});
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), WindowStreamFailure{WindowStreamError::windowNotFound});
  EXPECT_TRUE(capture.streams().empty());
  env.advance(5s);
  EXPECT_TRUE(events->empty());
}

TEST_F(SCWindowStreamTest, TheServicesFailuresPassOutOfStartUnchanged) {
  struct Case {
    const char* name;
    std::function<void(desktop::SimScreenCapture&, bool)> fail;
    desktop::ScreenCaptureError expected;
  };
  const std::vector<Case> cases{
      {"shareable content", [](auto& c, bool on) { c.failShareableContent(on); },
       desktop::ScreenCaptureError::contentUnavailable},
      {"adding the output", [](auto& c, bool on) { c.failCalls(SimStreamCall::addOutput, on); },
       desktop::ScreenCaptureError::failed},
      {"starting capture", [](auto& c, bool on) { c.failCalls(SimStreamCall::start, on); },
       desktop::ScreenCaptureError::failed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.fail(capture, true);
    auto result = start({0, 0, 100, 50});
    c.fail(capture, false);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), WindowStreamFailure{c.expected});
  }
  env.advance(5s);
  EXPECT_TRUE(events->empty());
}

TEST_F(SCWindowStreamTest, AStagedWindowOffEveryScreenCanBeStreamed) {
  sim.setOrderedOut(window, true);
  auto handle = started({0, 0, 100, 50});
  ASSERT_TRUE(handle);
  env.advance(1s);
  ASSERT_EQ(samples().size(), 1u);
  EXPECT_TRUE(samples()[0].isComplete);
  awaitVoid(handle->stop());
}

TEST_F(SCWindowStreamTest, TheConfigurationCoversTheRegionAtTheWindowsScale) {
  struct Case {
    Rect region;
    int width;
    int height;
  };
  const std::vector<Case> cases{
      {{0, 0, 0.3, 0.3}, 1, 1},
      {{10, 20, 100, 50}, 200, 100},
      {{0, 0, 100.7, 0.4}, 201, 1},
  };
  for (const auto& c : cases) {
    auto handle = started(c.region);
    ASSERT_TRUE(handle);
    desktop::StreamConfiguration expected;
    expected.minimumFrameInterval = 1s;
    expected.sourceRect = c.region;
    expected.width = c.width;
    expected.height = c.height;
    expected.showsCursor = false;
    expected.ignoresShadowsOfSingleWindow = true;
    expected.queueDepth = 3;
    EXPECT_EQ(simStream()->configuration(), expected);
    EXPECT_EQ(simStream()->windowFilter()->windowID, window);
    awaitVoid(handle->stop());
  }
}

TEST_F(SCWindowStreamTest, FramesMadeUnderTheOldConfigurationKeepTheOldRegion) {
  capture.setFramesUnderOldConfiguration(1);
  auto handle = started({0, 0, 100, 50});
  ASSERT_TRUE(handle);
  ASSERT_TRUE(await(handle->update({0, 0, 200, 50}))->has_value());
  env.advance(1s);
  env.advance(1s);
  const auto seen = samples();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].width, 200);
  EXPECT_EQ(seen[0].region, Rect(0, 0, 100, 50));
  EXPECT_EQ(seen[1].width, 400);
  EXPECT_EQ(seen[1].region, Rect(0, 0, 200, 50));
  awaitVoid(handle->stop());
}

TEST_F(SCWindowStreamTest, AfterFiveUpdatesAFrameOfAnOlderSizeGetsTheNewestRegion) {
  auto handle = started({0, 0, 10, 10});
  ASSERT_TRUE(handle);
  for (double width : {20, 30, 40, 50, 60}) ASSERT_TRUE(await(handle->update({0, 0, width, 10}))->has_value());
  ASSERT_EQ(handle->geometryHistory().size(), SCWindowStream::kGeometryHistory);
  struct Case {
    std::size_t pixelWidth;
    Rect region;
  };
  const std::vector<Case> cases{
      {20, {0, 0, 60, 10}},   // the first configuration, forgotten
      {40, {0, 0, 60, 10}},   // the second, forgotten as well
      {60, {0, 0, 30, 10}},   // the oldest one kept
      {120, {0, 0, 60, 10}},  // the newest
  };
  for (const auto& c : cases) {
    handle->didOutputSampleBuffer(*simStream(), sampleOf(c.pixelWidth, 20, FrameStatus::complete),
                                  desktop::StreamOutputType::screen);
    ASSERT_FALSE(events->empty());
    EXPECT_EQ(events->back().region, c.region) << c.pixelWidth << " px";
  }
  awaitVoid(handle->stop());
}

TEST_F(SCWindowStreamTest, DirtyRectanglesAreMappedIntoTheRegionsPoints) {
  const DirtyRectArray given{Rect(20, 10, 40, 20), std::nullopt, Rect(0, 0, 400, 100)};
  struct Case {
    const char* name;
    SimDirtyRectsForm form;
    std::optional<std::vector<Rect>> expected;
  };
  const std::vector<Case> cases{
      {"given, one unreadable", SimDirtyRectsForm::given,
       std::vector<Rect>{Rect(110, 55, 20, 10), Rect(100, 50, 200, 50)}},
      {"no entry", SimDirtyRectsForm::absent, std::nullopt},
      {"empty array", SimDirtyRectsForm::empty, std::vector<Rect>{}},
      {"not an array", SimDirtyRectsForm::unreadable, std::nullopt},
  };
  auto handle = started({100, 50, 200, 50});
  ASSERT_TRUE(handle);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    capture.setDirtyRects(c.form, given);
    env.advance(1s);
    ASSERT_FALSE(events->empty());
    const auto& seen = events->back();
    EXPECT_TRUE(seen.isComplete);
    EXPECT_EQ(seen.width, 400);
    EXPECT_EQ(seen.dirtyRects, c.expected);
  }
  awaitVoid(handle->stop());
}

TEST_F(SCWindowStreamTest, ACompleteFrameHandsTheSurfacesPixelsWithoutACopy) {
  auto handle = started({0, 0, 100, 50});
  ASSERT_TRUE(handle);
  env.advance(1s);
  ASSERT_EQ(samples().size(), 1u);
  const auto seen = samples()[0];
  EXPECT_TRUE(seen.isComplete);
  EXPECT_TRUE(seen.hasPixels);
  EXPECT_TRUE(seen.basePointsIntoContents);
  EXPECT_EQ(seen.width, 200);
  EXPECT_EQ(seen.height, 100);
  EXPECT_GT(seen.bytesPerRow, 4 * seen.width) << "the surface's padded rows, as they are";
  EXPECT_EQ(seen.firstBlue, 40);
  EXPECT_EQ(seen.dirtyRects, std::optional<std::vector<Rect>>(std::vector<Rect>{Rect(0, 0, 100, 50)}))
      << "the first frame changed everywhere";
  awaitVoid(handle->stop());
}

TEST_F(SCWindowStreamTest, FramesWithoutUsableStatusOrPixels) {
  enum class Outcome { none, incomplete, complete };
  struct Case {
    const char* name;
    std::function<desktop::SampleBuffer()> buffer;
    desktop::StreamOutputType type;
    Outcome expected;
  };
  const auto complete = [] { return sampleOf(200, 100, FrameStatus::complete, DirtyRectArray{Rect(0, 0, 2, 2)}); };
  const std::vector<Case> cases{
      {"complete", complete, desktop::StreamOutputType::screen, Outcome::complete},
      {"audio", complete, desktop::StreamOutputType::audio, Outcome::none},
      {"no attachments",
       [&] {
         auto buffer = complete();
         buffer.attachments.reset();
         return buffer;
       },
       desktop::StreamOutputType::screen, Outcome::none},
      {"an empty attachment array",
       [&] {
         auto buffer = complete();
         buffer.attachments->clear();
         return buffer;
       },
       desktop::StreamOutputType::screen, Outcome::none},
      {"no status", [] { return sampleOf(200, 100, std::nullopt); }, desktop::StreamOutputType::screen, Outcome::none},
      {"idle", [] { return sampleOf(200, 100, FrameStatus::idle, DirtyRectArray{}); },
       desktop::StreamOutputType::screen, Outcome::incomplete},
      {"blank", [] { return sampleOf(200, 100, FrameStatus::blank, DirtyRectArray{}); },
       desktop::StreamOutputType::screen, Outcome::incomplete},
      {"complete without a pixel buffer",
       [&] {
         auto buffer = complete();
         buffer.imageBuffer.reset();
         return buffer;
       },
       desktop::StreamOutputType::screen, Outcome::incomplete},
      {"complete without a surface",
       [&] {
         auto buffer = complete();
         buffer.imageBuffer = std::make_shared<desktop::PixelBuffer>(nullptr);
         return buffer;
       },
       desktop::StreamOutputType::screen, Outcome::incomplete},
      {"complete whose pixels cannot be locked",
       [&] {
         auto buffer = complete();
         buffer.imageBuffer = std::make_shared<desktop::PixelBuffer>(std::make_shared<const PixelImage>(200, 100), true);
         return buffer;
       },
       desktop::StreamOutputType::screen, Outcome::none},
  };
  auto handle = started({0, 0, 100, 50});
  ASSERT_TRUE(handle);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    events->clear();
    handle->didOutputSampleBuffer(*simStream(), c.buffer(), c.type);
    if (c.expected == Outcome::none) {
      EXPECT_TRUE(events->empty());
      continue;
    }
    ASSERT_EQ(events->size(), 1u);
    const auto& seen = events->front();
    EXPECT_EQ(seen.isComplete, c.expected == Outcome::complete);
    EXPECT_EQ(seen.hasPixels, c.expected == Outcome::complete);
    EXPECT_EQ(seen.dirtyRects.has_value(), c.expected == Outcome::complete);
    EXPECT_EQ(seen.region, Rect(0, 0, 100, 50));
  }
  awaitVoid(handle->stop());
}

TEST_F(SCWindowStreamTest, SimulatedIdleAndBlankFramesGiveIncompleteSamples) {
  auto handle = started({0, 0, 100, 50});
  ASSERT_TRUE(handle);
  for (auto status : {FrameStatus::idle, FrameStatus::blank}) {
    capture.setFrameStatus(status);
    env.advance(1s);
    ASSERT_FALSE(events->empty());
    EXPECT_FALSE(events->back().isComplete);
    EXPECT_FALSE(events->back().hasPixels);
    EXPECT_FALSE(events->back().dirtyRects);
    EXPECT_EQ(events->back().region, Rect(0, 0, 100, 50));
  }
  awaitVoid(handle->stop());
}

TEST_F(SCWindowStreamTest, AfterStopNoEventArrivesAndASecondStopReturnsAtOnce) {
  auto handle = started({0, 0, 100, 50});
  ASSERT_TRUE(handle);
  env.advance(1s);
  ASSERT_EQ(events->size(), 1u);
  auto stream = simStream();
  ASSERT_TRUE(awaitVoid(handle->stop()));
  EXPECT_FALSE(stream->isRunning());
  // A sample the service had already queued is dropped.
  handle->didOutputSampleBuffer(*stream, sampleOf(200, 100, FrameStatus::complete), desktop::StreamOutputType::screen);
  env.advance(5s);
  EXPECT_EQ(events->size(), 1u);

  ASSERT_TRUE(awaitVoid(handle->stop()));
  EXPECT_EQ(stream->calls(SimStreamCall::stop), 1u);
  // A system stop after ours is neither logged nor reported.
  handle->didStopWithError(*stream, desktop::ScreenCaptureError::stoppedBySystem);
  EXPECT_EQ(events->size(), 1u);
  EXPECT_TRUE(lines->empty());
  // A region change after the end is remembered and asks nothing of the service.
  EXPECT_TRUE(await(handle->update({0, 0, 50, 50}))->has_value());
  EXPECT_EQ(handle->geometryHistory().back().region, Rect(0, 0, 50, 50));
  EXPECT_EQ(stream->calls(SimStreamCall::updateConfiguration), 0u);
}

TEST_F(SCWindowStreamTest, ASystemStopIsLoggedAndReportedOnce) {
  auto handle = started({0, 0, 100, 50});
  ASSERT_TRUE(handle);
  auto stream = simStream();
  ASSERT_TRUE(capture.stopBySystem(*stream, desktop::ScreenCaptureError::stoppedBySystem));
  env.runUntilIdle();
  handle->didStopWithError(*stream, desktop::ScreenCaptureError::failed);
  env.advance(3s);
  ASSERT_EQ(events->size(), 1u);
  EXPECT_TRUE(events->front().stopped);
  EXPECT_EQ(*lines, std::vector<std::string>{"[com.zelvora.app:capture] error: 虚拟屏窗口流被系统停止：stoppedBySystem"});
  ASSERT_TRUE(awaitVoid(handle->stop()));
  EXPECT_EQ(stream->calls(SimStreamCall::stop), 0u) << "the stream had already ended";
  EXPECT_EQ(events->size(), 1u) << "stop() itself reports nothing";
}

TEST_F(SCWindowStreamTest, AFailedRegionChangeKeepsThePreviousConfigurationButRemembersTheRegion) {
  auto handle = started({0, 0, 100, 50});
  ASSERT_TRUE(handle);
  const auto before = simStream()->configuration();
  capture.failCalls(SimStreamCall::updateConfiguration, true);
  auto changed = await(handle->update({0, 0, 200, 50}));
  ASSERT_TRUE(changed);
  ASSERT_FALSE(*changed);
  EXPECT_EQ(changed->error(), WindowStreamFailure{desktop::ScreenCaptureError::failed});
  EXPECT_EQ(simStream()->configuration(), before);
  EXPECT_EQ(handle->geometryHistory().back(), (SCWindowStream::Geometry{{0, 0, 200, 50}, 400, 100}));
  env.advance(1s);
  ASSERT_EQ(samples().size(), 1u);
  EXPECT_EQ(samples()[0].region, Rect(0, 0, 100, 50)) << "frames of the old size still match the old region";
  awaitVoid(handle->stop());
}

}  // namespace
}  // namespace zelvora
