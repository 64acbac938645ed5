// The screen-capture service over a real X server: shareable content, display and window streams
// of test windows drawn in a known pattern, and single-window screenshots.
#include <chrono>

#include "Platform/Desktop/x11/X11ScreenCapture.hpp"
#include "Platform/Desktop/x11/testing/PatternChecks.hpp"
#include "Platform/Desktop/x11/testing/TestPattern.hpp"
#include "Platform/Desktop/x11/tests/X11DesktopFixture.hpp"
#include "Platform/Runtime/Runtime.hpp"

namespace zelvora::desktop::x11 {
namespace {

using namespace std::chrono_literals;
using testing::patternAt;
using testing::patternMismatches;

constexpr runtime::Duration kInterval = 100ms;

using Pixel = std::array<int, 4>;

Pixel pixelAt(const PixelImage& image, std::size_t x, std::size_t y) {
  const auto* pixel = image.row(y).data() + 4 * x;
  return {pixel[0], pixel[1], pixel[2], pixel[3]};
}

Pixel patternPixel(std::uint32_t x, std::uint32_t y) {
  const auto expected = patternAt(x, y);
  return {expected.blue, expected.green, expected.red, 255};
}

// Records what a stream delivers and whether it stopped on its own.
struct Recorder : StreamOutput, StreamDelegate {
  struct Sample {
    std::optional<std::int64_t> status;
    std::shared_ptr<const PixelImage> picture;
    std::optional<Rect> screenRect;
    std::optional<DirtyRectsAttachment> dirtyRects;
  };

  void didOutputSampleBuffer(DisplayStream&, const SampleBuffer& buffer, StreamOutputType type) override {
    EXPECT_EQ(type, StreamOutputType::screen);
    Sample sample;
    if (buffer.attachments && !buffer.attachments->empty()) {
      sample.status = buffer.attachments->front().status;
      sample.screenRect = buffer.attachments->front().screenRect;
      sample.dirtyRects = buffer.attachments->front().dirtyRects;
    }
    if (buffer.imageBuffer) sample.picture = buffer.imageBuffer->surface();
    samples.push_back(std::move(sample));
  }
  void didStopWithError(DisplayStream&, ScreenCaptureError error) override { stops.push_back(error); }

  std::optional<Sample> lastComplete() const {
    for (auto sample = samples.rbegin(); sample != samples.rend(); ++sample) {
      if (sample->status == FrameStatus::complete) return *sample;
    }
    return std::nullopt;
  }

  std::vector<Sample> samples;
  std::vector<ScreenCaptureError> stops;
};

class X11ScreenCaptureTest : public X11DesktopFixture {
 protected:
  void SetUp() override {
    X11DesktopFixture::SetUp();
    if (desktop) capture.emplace(*desktop, env);
  }

  void TearDown() override {
    capture.reset();
    X11DesktopFixture::TearDown();
  }

  template <class T>
  std::optional<T> await(runtime::Async<T> operation) {
    auto result = std::make_shared<std::optional<T>>();
    runtime::TaskBody body = [result, op = std::move(operation)]() mutable -> runtime::Async<void> {
      result->emplace(co_await std::move(op));
    };
    runtime::spawn(env, env.mainActor(), "test", std::move(body));
    env.runUntilIdle();
    return *result;
  }

  ContentFilter filterOf(std::vector<std::int32_t> excluded, std::vector<WindowNumber> excepted) {
    return ContentFilter{desktop->mainDisplay(), std::move(excluded), std::move(excepted), 1};
  }

  // A running stream delivering to `recorder` on a queue of its own.
  std::shared_ptr<DisplayStream> started(Result<std::shared_ptr<DisplayStream>, ScreenCaptureError> made,
                                         const std::shared_ptr<Recorder>& recorder) {
    EXPECT_TRUE(made);
    if (!made) return nullptr;
    auto stream = *made;
    EXPECT_TRUE(stream->addStreamOutput(recorder, StreamOutputType::screen, env.makeSerial("samples")));
    EXPECT_TRUE(await(stream->startCapture())->has_value());
    return stream;
  }

  // Steps the frame clock until a complete sample arrives after the ones seen so far (the X
  // server tells of changes in its own time).
  bool awaitCompleteSample(Recorder& recorder) {
    const auto seen = recorder.samples.size();
    return waitFor([&] {
      env.advance(kInterval);
      for (auto index = seen; index < recorder.samples.size(); ++index) {
        if (recorder.samples[index].status == FrameStatus::complete) return true;
      }
      return false;
    });
  }

  std::optional<X11ScreenCapture> capture;
};

TEST_F(X11ScreenCaptureTest, ShareableContentListsDisplaysWindowsAndTheirOwners) {
  const auto shown = open({.x = 200, .y = 200, .width = 160, .height = 90, .title = "shown"});
  const auto minimised = open({.x = 500, .y = 200, .title = "minimised"});
  ASSERT_EQ(session->tool({"xdotool", "windowminimize", "--sync", std::to_string(minimised)}).first, 0);
  ASSERT_TRUE(waitFor([&] { return !listed(minimised)->isOnscreen.value_or(false); }));
  EXPECT_TRUE(capture->hasScreenCapturePermission());

  const auto everything = await(capture->shareableContent({})).value();
  ASSERT_TRUE(everything);
  ASSERT_EQ(everything->displays.size(), 1u);
  EXPECT_EQ(everything->displays.front(), (ShareableDisplay{desktop->mainDisplay(), Rect(0, 0, 1920, 1080)}));
  const auto find = [](const ShareableContent& content, WindowNumber number) -> std::optional<ShareableWindow> {
    for (const auto& window : content.windows) {
      if (window.windowID == number) return window;
    }
    return std::nullopt;
  };
  const std::int32_t owner = windows->pid();
  EXPECT_EQ(find(*everything, shown), (ShareableWindow{shown, *listed(shown)->bounds, owner, true}));
  ASSERT_TRUE(find(*everything, minimised));
  EXPECT_FALSE(find(*everything, minimised)->isOnScreen);
  const auto& applications = everything->applications;
  EXPECT_TRUE(std::any_of(applications.begin(), applications.end(), [&](const auto& app) { return app.processID == owner; }));

  const auto onScreen = await(capture->shareableContent({.onScreenWindowsOnly = true})).value();
  ASSERT_TRUE(onScreen);
  EXPECT_TRUE(find(*onScreen, shown));
  EXPECT_FALSE(find(*onScreen, minimised));
}

TEST_F(X11ScreenCaptureTest, OnlyFiltersThatLeaveOneWindowOrNothingOutMakeDisplayStreams) {
  const auto first = open({.x = 100, .y = 100, .title = "first"});
  const auto second = open({.x = 400, .y = 100, .title = "second"});
  const auto third = open({.x = 700, .y = 100, .title = "third"});
  const std::int32_t owner = windows->pid();
  struct Case {
    const char* filter;
    std::vector<std::int32_t> excluded;
    std::vector<WindowNumber> excepted;
    bool makesStream;
  };
  const Case cases[] = {
      {"one window left", {}, {second, third}, true},
      {"nothing left out: the whole display", {}, {}, true},
      {"two windows left", {}, {third}, false},
      {"no window left", {owner}, {}, false},
  };
  for (const auto& c : cases) {
    const auto made = capture->makeStream(filterOf(c.excluded, c.excepted), {.width = 100, .height = 100}, {});
    EXPECT_EQ(made.has_value(), c.makesStream) << c.filter;
    if (!made) {
      EXPECT_EQ(made.error(), ScreenCaptureError::invalidParameters) << c.filter;
    }
  }
  EXPECT_EQ(capture->makeDisplayFilter({.displayID = 999, .frame = {}}, {}, {}).error(), ScreenCaptureError::invalidParameters);
  const ShareableDisplay mainDisplay{.displayID = desktop->mainDisplay(), .frame = {}};
  struct IncludingCase {
    const char* filter;
    std::vector<WindowNumber> included;
    bool makesStream;
  };
  const IncludingCase includingCases[] = {
      {"including no window", {}, true},
      {"including one window", {second}, true},
      {"including two windows", {first, second}, false},
  };
  for (const auto& c : includingCases) {
    const auto including = capture->makeDisplayFilterIncluding(mainDisplay, c.included);
    ASSERT_TRUE(including) << c.filter;
    EXPECT_EQ(capture->makeStream(*including, {.width = 2, .height = 2}, {}).has_value(), c.makesStream) << c.filter;
  }
  EXPECT_EQ(capture->makeDisplayFilterIncluding({.displayID = 999, .frame = {}}, {}).error(),
            ScreenCaptureError::invalidParameters);
  const auto filter = capture->makeDisplayFilter({.displayID = desktop->mainDisplay(), .frame = {}}, {}, {first});
  ASSERT_TRUE(filter);
  EXPECT_EQ(filter->pointPixelScale, 1);
}

TEST_F(X11ScreenCaptureTest, ADisplayStreamShowsTheSourceWindowEvenCoveredAndIsIdleUntilItIsRedrawn) {
  const auto source = open({.x = 200, .y = 200, .width = 160, .height = 90, .title = "source"});
  const auto cover = open({.x = 150, .y = 150, .width = 120, .height = 120, .color = 0x3366CC, .title = "cover"});
  const Rect bounds = *listed(source)->bounds;
  // Display-relative points: 10 and 20 points into the window.
  const Rect sourceRect(bounds.minX() + 10, bounds.minY() + 20, 64, 32);
  auto recorder = std::make_shared<Recorder>();
  auto stream = started(capture->makeStream(filterOf({}, {cover}),
                                            {.minimumFrameInterval = kInterval, .sourceRect = sourceRect, .width = 64, .height = 32},
                                            recorder),
                        recorder);
  ASSERT_TRUE(stream);

  ASSERT_TRUE(awaitCompleteSample(*recorder));
  const auto first = recorder->lastComplete().value();
  ASSERT_TRUE(first.picture);
  EXPECT_EQ(first.screenRect, sourceRect);
  EXPECT_EQ(first.picture->width(), 64u);
  EXPECT_EQ(patternMismatches(*first.picture, [](std::size_t x, std::size_t y) {
              return std::pair{static_cast<std::uint32_t>(x + 10), static_cast<std::uint32_t>(y + 20)};
            }),
            "");

  session->sync();
  env.advance(kInterval);
  recorder->samples.clear();
  env.advance(kInterval);
  ASSERT_EQ(recorder->samples.size(), 1u);
  EXPECT_EQ(recorder->samples.front().status, FrameStatus::idle);
  EXPECT_FALSE(recorder->samples.front().picture);

  ASSERT_TRUE(windows->fill(source, 10, 20, 20, 10, 0xFF0000));
  ASSERT_TRUE(awaitCompleteSample(*recorder));
  const auto redrawn = recorder->lastComplete().value();
  EXPECT_EQ(pixelAt(*redrawn.picture, 5, 5), (Pixel{0, 0, 255, 255}));
  EXPECT_EQ(pixelAt(*redrawn.picture, 25, 5), patternPixel(35, 25));

  EXPECT_TRUE(await(stream->stopCapture())->has_value());
  recorder->samples.clear();
  ASSERT_TRUE(windows->fill(source, 0, 0, 50, 50, 0x00FF00));
  session->sync();
  env.advance(3 * kInterval);
  EXPECT_TRUE(recorder->samples.empty());
  EXPECT_TRUE(recorder->stops.empty()) << "a stream stopped by its owner tells nobody";
}

TEST_F(X11ScreenCaptureTest, AStreamIncludingNoWindowShowsBlackOnceAndThenIdles) {
  open({.x = 0, .y = 0, .width = 300, .height = 300, .title = "under the corner"});
  const auto including = capture->makeDisplayFilterIncluding({.displayID = desktop->mainDisplay(), .frame = {}}, {});
  ASSERT_TRUE(including);
  auto recorder = std::make_shared<Recorder>();
  auto stream = started(capture->makeStream(*including,
                                            {.minimumFrameInterval = kInterval, .queueDepth = 1,
                                             .sourceRect = Rect(0, 0, 2, 2), .width = 2, .height = 2},
                                            recorder),
                        recorder);
  ASSERT_TRUE(stream);
  ASSERT_TRUE(awaitCompleteSample(*recorder));
  const auto first = recorder->lastComplete().value();
  ASSERT_TRUE(first.picture);
  EXPECT_EQ(first.picture->width(), 2u);
  EXPECT_EQ(pixelAt(*first.picture, 1, 1), (Pixel{0, 0, 0, 255})) << "no window shows, not even the one under it";
  recorder->samples.clear();
  env.advance(kInterval);
  ASSERT_EQ(recorder->samples.size(), 1u);
  EXPECT_EQ(recorder->samples.front().status, FrameStatus::idle);
  EXPECT_TRUE(await(stream->stopCapture())->has_value());
}

// A window of this very process (Zelvora's own, as the backend sees it), filled with one colour and
// marked to stay out of capture.
xcb_window_t openOwnUnsharedWindow(testing::X11Session& session, Rect frame, std::uint32_t color) {
  auto* connection = session.connection();
  const auto* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  const xcb_window_t window = xcb_generate_id(connection);
  const std::uint32_t values[] = {color};
  xcb_create_window(connection, screen->root_depth, window, screen->root, static_cast<std::int16_t>(frame.minX()),
                    static_cast<std::int16_t>(frame.minY()), static_cast<std::uint16_t>(frame.width()),
                    static_cast<std::uint16_t>(frame.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                    XCB_CW_BACK_PIXEL, values);
  const char name[] = "_ZELVORA_SHARING_NONE";
  auto* atom = xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, sizeof name - 1, name), nullptr);
  const std::uint32_t one = 1;
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, atom->atom, XCB_ATOM_CARDINAL, 32, 1, &one);
  std::free(atom);
  xcb_map_window(connection, window);
  session.watch(window);
  session.sync();
  return window;
}

TEST_F(X11ScreenCaptureTest, OurOwnWindowsMarkedSharingNoneAreLeftOutOfContentAndStreams) {
  const auto source = open({.x = 100, .y = 100, .width = 200, .height = 150, .color = 0x204080, .title = "source"});
  const auto foreignMarked = open({.x = 900, .y = 100, .color = 0x808080, .title = "foreign", .sharingNone = true});
  const auto ours = openOwnUnsharedWindow(*session, Rect(500, 100, 120, 80), 0xFFFFFF);
  ASSERT_TRUE(waitFor([&] { return listed(ours) && listed(ours)->isOnscreen.value_or(false); }));
  ASSERT_EQ(listed(ours)->ownerPID, ::getpid());

  const auto content = await(capture->shareableContent({})).value();
  ASSERT_TRUE(content);
  const auto lists = [&](WindowNumber number) {
    return std::any_of(content->windows.begin(), content->windows.end(), [&](const auto& w) { return w.windowID == number; });
  };
  EXPECT_FALSE(lists(ours));
  EXPECT_TRUE(lists(source));
  EXPECT_TRUE(lists(foreignMarked)) << "only this program's own mark counts";
  EXPECT_FALSE(std::any_of(content->applications.begin(), content->applications.end(),
                           [](const auto& app) { return app.processID == ::getpid(); }));

  // The filter of a live capture leaves the source and, unknown to it, our window: the source alone shows.
  EXPECT_TRUE(capture->makeStream(filterOf({}, {foreignMarked}), {.width = 10, .height = 10}, {}));
  EXPECT_EQ(capture->makeWindowFilter({ours, *listed(ours)->bounds, ::getpid(), true}).error(), ScreenCaptureError::invalidParameters);

  // The whole display: our window's place stays black.
  auto recorder = std::make_shared<Recorder>();
  const Rect ourFrame = *listed(ours)->bounds;
  auto stream = started(capture->makeStream(filterOf({}, {}),
                                            {.minimumFrameInterval = kInterval, .queueDepth = 1,
                                             .sourceRect = ourFrame, .width = 4, .height = 4},
                                            recorder),
                        recorder);
  ASSERT_TRUE(stream);
  ASSERT_TRUE(awaitCompleteSample(*recorder));
  const auto sample = recorder->lastComplete().value();
  ASSERT_TRUE(sample.picture);
  EXPECT_EQ(pixelAt(*sample.picture, 2, 2), (Pixel{0, 0, 0, 255}));
  EXPECT_TRUE(await(stream->stopCapture())->has_value());
}

TEST_F(X11ScreenCaptureTest, AStreamWhoseWindowClosesStopsOnceAndTellsItsDelegate) {
  const auto window = open({.x = 200, .y = 200, .width = 100, .height = 80, .title = "closing"});
  const auto other = open({.x = 500, .y = 200, .title = "other"});
  const Rect bounds = *listed(window)->bounds;
  struct Case {
    const char* form;
    std::function<Result<std::shared_ptr<DisplayStream>, ScreenCaptureError>(std::weak_ptr<StreamDelegate>)> make;
  };
  const StreamConfiguration configuration{.minimumFrameInterval = kInterval, .sourceRect = Rect(0, 0, 50, 50)};
  const Case cases[] = {
      {"display stream", [&](std::weak_ptr<StreamDelegate> delegate) {
         auto displayConfiguration = configuration;
         displayConfiguration.sourceRect = Rect(bounds.minX(), bounds.minY(), 50, 50);
         return capture->makeStream(filterOf({}, {other}), displayConfiguration, std::move(delegate));
       }},
      {"window stream", [&](std::weak_ptr<StreamDelegate> delegate) {
         return capture->makeWindowStream({window, 1}, configuration, std::move(delegate));
       }},
  };
  std::vector<std::pair<const char*, std::shared_ptr<Recorder>>> recorders;
  std::vector<std::shared_ptr<DisplayStream>> streams;
  for (const auto& c : cases) {
    auto recorder = std::make_shared<Recorder>();
    streams.push_back(started(c.make(recorder), recorder));
    ASSERT_TRUE(awaitCompleteSample(*recorder)) << c.form;
    recorders.emplace_back(c.form, recorder);
  }

  ASSERT_TRUE(windows->close(window));
  EXPECT_TRUE(waitFor([&] {
    env.advance(kInterval);
    return std::all_of(recorders.begin(), recorders.end(), [](const auto& entry) { return !entry.second->stops.empty(); });
  }));
  env.advance(3 * kInterval);
  for (std::size_t index = 0; index < streams.size(); ++index) {
    const auto& [form, recorder] = recorders[index];
    EXPECT_FALSE(recorder->stops.empty()) << form;
    EXPECT_EQ(recorder->stops, std::vector<ScreenCaptureError>{ScreenCaptureError::stoppedBySystem}) << form;
    EXPECT_FALSE(await(streams[index]->stopCapture())->has_value()) << form << ": it is not running any more";
  }
  EXPECT_TRUE(desktop->isConnected());
}

TEST_F(X11ScreenCaptureTest, AWindowStreamTellsWhatChangedInPicturePixels) {
  const auto window = open({.x = 300, .y = 300, .width = 160, .height = 90, .title = "staged"});
  const auto cover = open({.x = 250, .y = 250, .width = 300, .height = 200, .color = 0x3366CC, .title = "cover"});
  (void)cover;
  auto recorder = std::make_shared<Recorder>();
  // Window points (20, 10, 80, 40) at twice their size.
  StreamConfiguration configuration{.minimumFrameInterval = kInterval, .sourceRect = Rect(20, 10, 80, 40), .width = 160, .height = 80};
  const auto filter = capture->makeWindowFilter({.windowID = window, .frame = {}});
  ASSERT_TRUE(filter);
  auto stream = started(capture->makeWindowStream(*filter, configuration, recorder), recorder);
  ASSERT_TRUE(stream);

  ASSERT_TRUE(awaitCompleteSample(*recorder));
  const auto first = recorder->lastComplete().value();
  EXPECT_EQ(first.dirtyRects, DirtyRectsAttachment(DirtyRectArray{Rect(0, 0, 160, 80)}));
  EXPECT_EQ(patternMismatches(*first.picture, [](std::size_t x, std::size_t y) {
              return std::pair{static_cast<std::uint32_t>(20 + x / 2), static_cast<std::uint32_t>(10 + y / 2)};
            }),
            "");

  ASSERT_TRUE(windows->fill(window, 30, 20, 20, 10, 0xFF0000));
  ASSERT_TRUE(awaitCompleteSample(*recorder));
  const auto changed = recorder->lastComplete().value();
  ASSERT_TRUE(changed.dirtyRects);
  const auto* rects = std::get_if<DirtyRectArray>(&*changed.dirtyRects);
  ASSERT_TRUE(rects && !rects->empty());
  Rect all = Rect::null();
  for (const auto& rect : *rects) {
    ASSERT_TRUE(rect);
    EXPECT_TRUE(Rect(0, 0, 160, 80).contains(*rect));
    all = all.unionWith(*rect);
  }
  EXPECT_TRUE(all.contains(Rect(20, 20, 40, 20)));
  EXPECT_EQ(pixelAt(*changed.picture, 30, 30), (Pixel{0, 0, 255, 255}));

  EXPECT_EQ(await(stream->updateContentFilter(filterOf({}, {})))->error(), ScreenCaptureError::invalidParameters);
  configuration.sourceRect = Rect(0, 0, 40, 30);
  configuration.width = 40;
  configuration.height = 30;
  EXPECT_TRUE(await(stream->updateConfiguration(configuration))->has_value());
  ASSERT_TRUE(awaitCompleteSample(*recorder));
  const auto resized = recorder->lastComplete().value();
  EXPECT_EQ(resized.picture->width(), 40u);
  EXPECT_EQ(resized.dirtyRects, DirtyRectsAttachment(DirtyRectArray{Rect(0, 0, 40, 30)}));
  EXPECT_TRUE(await(stream->stopCapture())->has_value());
}

TEST_F(X11ScreenCaptureTest, ScreenshotsAreScaledCutsOfTheWindowsOwnPixels) {
  const auto window = open({.x = 200, .y = 200, .width = 160, .height = 90, .title = "pictured"});
  open({.x = 180, .y = 180, .width = 100, .height = 100, .color = 0x3366CC, .title = "cover"});
  const auto filter = capture->makeWindowFilter({.windowID = window, .frame = {}}).value();
  EXPECT_EQ(filter.pointPixelScale, 1);

  // Half size: each picture pixel shows the window pixel under its centre.
  const auto half = await(capture->captureImage(filter, {.sourceRect = Rect(10, 10, 100, 50), .width = 50, .height = 25})).value();
  ASSERT_TRUE(half);
  ASSERT_EQ((*half)->width(), 50u);
  EXPECT_EQ(patternMismatches(**half, [](std::size_t x, std::size_t y) {
              return std::pair{static_cast<std::uint32_t>(10 + 2 * x + 1), static_cast<std::uint32_t>(10 + 2 * y + 1)};
            }),
            "");

  struct Case {
    const char* situation;
    ScreenshotConfiguration configuration;
    ScreenCaptureError error;
  };
  const Case cases[] = {
      {"no width", {.sourceRect = Rect(0, 0, 10, 10), .width = 0, .height = 10}, ScreenCaptureError::invalidParameters},
      {"an empty source", {.sourceRect = Rect(0, 0, 0, 10), .width = 10, .height = 10}, ScreenCaptureError::invalidParameters},
  };
  for (const auto& c : cases) EXPECT_EQ(await(capture->captureImage(filter, c.configuration)).value().error(), c.error) << c.situation;

  ASSERT_TRUE(windows->close(window));
  EXPECT_EQ(await(capture->captureImage(filter, {.sourceRect = Rect(0, 0, 10, 10), .width = 10, .height = 10})).value().error(),
            ScreenCaptureError::invalidParameters);
  EXPECT_EQ(capture->makeWindowFilter({.windowID = window, .frame = {}}).error(), ScreenCaptureError::invalidParameters);
}

TEST_F(X11ScreenCaptureTest, WithTheServerGoneStreamsStopAndEveryCallFails) {
  const auto window = open({.x = 200, .y = 200, .width = 100, .height = 80, .title = "lost"});
  const auto filter = capture->makeWindowFilter({.windowID = window, .frame = {}}).value();
  auto recorder = std::make_shared<Recorder>();
  auto stream = started(capture->makeWindowStream(filter, {.minimumFrameInterval = kInterval}, recorder), recorder);
  ASSERT_TRUE(awaitCompleteSample(*recorder));

  session->killServer();
  for (int turn = 0; turn < 200 && recorder->stops.empty(); ++turn) {
    env.advance(kInterval);
    session->waitUntil([] { return false; }, std::chrono::milliseconds(10));
  }
  env.advance(3 * kInterval);
  EXPECT_EQ(recorder->stops, std::vector<ScreenCaptureError>{ScreenCaptureError::stoppedBySystem});
  EXPECT_EQ(await(capture->shareableContent({})).value().error(), ScreenCaptureError::contentUnavailable);
  EXPECT_EQ(await(capture->captureImage(filter, {.sourceRect = Rect(0, 0, 10, 10), .width = 10, .height = 10})).value().error(),
            ScreenCaptureError::failed);
  EXPECT_EQ(capture->makeWindowFilter({.windowID = window, .frame = {}}).error(), ScreenCaptureError::invalidParameters);
  EXPECT_FALSE(capture->makeStream(filterOf({}, {}), {}, {}));
}

}  // namespace
}  // namespace zelvora::desktop::x11
