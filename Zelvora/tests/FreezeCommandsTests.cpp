// The delegate's freeze commands over recording fakes and the project clock: freezing with the
// window's still, refreshing a still with its messages and its one task per pin, unfreezing during
// a refresh, copying a still as PNG and TIFF, and auto-freeze of capture and web pins.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "PinEngine/PngCoding.hpp"
#include "PinEngine/tests/TiffTestDecoding.hpp"
#include "PinUI/tests/PinSpecFixtures.hpp"
#include "Platform/Runtime/testing/TestEnv.hpp"
#include "Zelvora/AppDelegate.hpp"
#include "Zelvora/tests/RecordingShellPorts.hpp"

namespace zelvora {
namespace {

using namespace std::chrono_literals;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using ::testing::Not;
using testing::capturePin;
using testing::FakePinWindow;
using testing::RecordingPorts;

using Web = FrozenWebRefresh::Kind;
using Failure = FrozenRefreshError;

// 2026-12-18 09:41:00 UTC.
constexpr double kNow = 819279660;

PinSpec named(std::string title, PinSpec spec = capturePin()) {
  spec.title = std::move(title);
  return spec;
}

PinSpec frozen(PinSpec spec) {
  spec.frozen = FrozenSnapshot{Size{64, 48}, Date{}};
  return spec;
}

PinSpec webPin() { return testing::webPin("https://example.com"); }

// A small opaque still whose pixels differ by `shade`, so that PNG keeps them exactly.
ImageRef still(std::uint8_t shade) {
  PixelImage image(3, 2);
  for (std::size_t y = 0; y < image.height(); ++y) {
    auto row = image.row(y);
    for (std::size_t x = 0; x < image.width(); ++x) {
      row[4 * x + 0] = shade;
      row[4 * x + 1] = static_cast<std::uint8_t>(40 * x);
      row[4 * x + 2] = static_cast<std::uint8_t>(80 * y);
      row[4 * x + 3] = 255;
    }
  }
  return std::make_shared<const PixelImage>(std::move(image));
}

bool samePixels(const PixelImage& left, const PixelImage& right) {
  if (left.width() != right.width() || left.height() != right.height()) return false;
  for (std::size_t y = 0; y < left.height(); ++y) {
    const auto a = left.row(y);
    const auto b = right.row(y);
    if (!std::equal(a.begin(), a.end(), b.begin(), b.end())) return false;
  }
  return true;
}

CapturedFrame frameOf(ImageRef image, Size size = {40, 30}) {
  return CapturedFrame(std::move(image), Rect{0, 0, size.width, size.height}, 0, std::nullopt);
}

class FreezeCommandsTest : public ::testing::Test {
 protected:
  FreezeCommandsTest() {
    env.setWallTime(runtime::WallTime(std::chrono::duration<double>(kNow)));
    delegate->applicationDidFinishLaunching();
    env.runUntilIdle();
  }
  // Every task ends with the delegate, before the clock goes.
  ~FreezeCommandsTest() override {
    delegate.reset();
    env.runUntilIdle();
  }

  // The coordinator knows these pins and their windows open; a frozen pin's window shows `old`.
  void report(std::vector<PinSpec> specs) {
    for (const auto& spec : specs) {
      if (spec.isFrozen()) windows.frozenImages[spec.id] = old;
    }
    windows.specs = std::move(specs);
    delegate->sync(windows.specs);
    ports->calls.clear();
  }
  void perform(const PinSpec& pin, PinAction action) { delegate->perform(pin.id, std::move(action)); }
  FakePinWindow& windowOf(const PinSpec& pin) { return *windows.made.at(pin.id); }
  bool isFrozen(const PinSpec& pin) {
    const auto spec = windows.spec(pin.id);
    return spec && spec->isFrozen();
  }
  int count(const std::string& call) const {
    return static_cast<int>(std::count(ports->calls.begin(), ports->calls.end(), call));
  }

  runtime::TestEnv env;
  std::shared_ptr<RecordingPorts> ports = std::make_shared<RecordingPorts>(env);
  testing::RecordingPinWindowPorts& windows = ports->pinWindows;
  testing::RecordingFreezePorts& freezing = ports->freezing;
  std::shared_ptr<AppDelegate> delegate = AppDelegate::make(env, ports, {"1.2 (34)", [] {}});
  const ImageRef old = still(10);
  const ImageRef fresh = still(200);
};

// --- Freezing ---

TEST_F(FreezeCommandsTest, AFreezeStoresAndShowsTheWindowsStillOrSaysWhyThePinStaysLive) {
  struct Case {
    const char* name;
    ImageRef answer;
    bool storeFails;
    bool freezes;
    std::vector<std::string> messages;
    std::vector<std::string> errors;
  };
  const Case cases[] = {
      {"a still", fresh, false, true, {}, {}},
      {"no still", nullptr, false, false, {"freeze.noFrame stale"}, {}},
      {"the still cannot be stored", fresh, true, false, {"freeze.saveFailed lost"},
       {"error [freeze] StoreError: disk full"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const PinSpec pin = named(c.name);
    report({pin});
    freezing.storeFails = c.storeFails;
    freezing.errors.clear();
    windows.thumbnailsSet.clear();

    perform(pin, PinAction::freeze());
    auto& window = windowOf(pin);
    ASSERT_EQ(window.snapshotRequests.size(), 1u);
    window.snapshotRequests[0](c.answer, Size{40, 30});

    EXPECT_EQ(isFrozen(pin), c.freezes);
    EXPECT_THAT(window.messages, ElementsAreArray(c.messages));
    EXPECT_THAT(freezing.errors, ElementsAreArray(c.errors));
    if (c.freezes) {
      EXPECT_EQ(window.frozenImage, c.answer) << "shown at once";
      EXPECT_THAT(windows.thumbnailsSet, ElementsAre(c.name));
      EXPECT_EQ(windows.spec(pin.id)->frozen, (FrozenSnapshot{Size{40, 30}, Date{kNow}}));
    } else {
      EXPECT_EQ(window.frozenImage, nullptr);
      EXPECT_THAT(windows.thumbnailsSet, IsEmpty());
    }
  }
}

TEST_F(FreezeCommandsTest, AFrozenPinOrOneWithoutWindowIsNotAskedForAStillAndTwoRequestsFreezeOnce) {
  const PinSpec still = named("F", frozen(capturePin()));
  const PinSpec live = named("L");
  report({still, live});
  const PinSpec windowless = named("N");
  windows.specs.push_back(windowless);

  perform(still, PinAction::freeze());
  perform(windowless, PinAction::freeze());
  EXPECT_THAT(windowOf(still).snapshotRequests, IsEmpty());

  perform(live, PinAction::freeze());
  perform(live, PinAction::freeze());
  auto& requests = windowOf(live).snapshotRequests;
  ASSERT_EQ(requests.size(), 2u);
  requests[0](fresh, Size{40, 30});
  requests[1](old, Size{40, 30});
  EXPECT_EQ(count("coordinator.freeze L"), 1);
  EXPECT_EQ(windowOf(live).frozenImage, fresh) << "the first still stays";
  EXPECT_EQ(count("coordinator.freeze N"), 0);
}

// --- Refreshing ---

TEST_F(FreezeCommandsTest, ARefreshShowsItsOutcomeKeepsTheOldStillOnFailureAndRunsOnceAtATime) {
  struct Case {
    const char* name;
    bool web;
    bool permission;
    Result<CapturedFrame, FrozenRefreshError> capture;
    FrozenWebRefresh page;
    bool storeFails;
    std::vector<std::string> messages;
    bool replaced;
  };
  const auto failing = [](Failure failure) { return Result<CapturedFrame, FrozenRefreshError>(make_unexpected(failure)); };
  const auto page = [](Web kind) { return FrozenWebRefresh::ended(kind); };
  const auto unused = page(Web::loadFailed);
  const Case cases[] = {
      {"capture: a frame", false, true, frameOf(fresh), unused, false, {"freeze.updatedTo(09:41)"}, true},
      {"capture: a frame without image", false, true, frameOf(nullptr), unused, false,
       {"freeze.refreshSourceNotFound stale"}, false},
      {"capture: source not found", false, true, failing(Failure::sourceNotFound), unused, false,
       {"freeze.refreshSourceNotFound stale"}, false},
      {"capture: no permission reported", false, true, failing(Failure::noScreenRecording), unused, false,
       {"freeze.refreshNoPermission stale"}, false},
      {"capture: timed out", false, true, failing(Failure::timedOut), unused, false, {"freeze.refreshTimedOut stale"},
       false},
      {"capture: not frozen", false, true, failing(Failure::notFrozen), unused, false, {}, false},
      {"capture: not a capture pin", false, true, failing(Failure::notCapturePin), unused, false, {}, false},
      {"capture: cancelled", false, true, failing(Failure::cancelled), unused, false, {}, false},
      {"capture: the store fails", false, true, frameOf(fresh), unused, true, {"freeze.saveFailed lost"}, false},
      {"capture: no Screen Recording", false, false, frameOf(fresh), unused, false,
       {"freeze.refreshNoPermission stale"}, false},
      {"web: a still", true, true, failing(Failure::timedOut), FrozenWebRefresh::captured(fresh, Size{320, 200}),
       false, {"freeze.updatedTo(09:41)"}, true},
      {"web: load failed", true, true, failing(Failure::timedOut), page(Web::loadFailed), false,
       {"freeze.refreshLoadFailed stale"}, false},
      {"web: timed out", true, true, failing(Failure::timedOut), page(Web::timedOut), false,
       {"freeze.refreshTimedOut stale"}, false},
      {"web: cancelled", true, true, failing(Failure::timedOut), page(Web::cancelled), false, {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts at the same wall time, so its answer's time is known.
    env.setWallTime(runtime::WallTime(std::chrono::duration<double>(kNow)));
    const PinSpec pin = named(c.name, frozen(c.web ? webPin() : capturePin()));
    report({pin});
    freezing.screenRecording = c.permission;
    freezing.captureAnswer = c.capture;
    freezing.captureLatency = 2s;
    freezing.web.answer = c.page;
    freezing.web.latency = 2s;
    freezing.storeFails = c.storeFails;
    freezing.capturesAsked = 0;
    freezing.web.asked = 0;
    auto& window = windowOf(pin);
    const auto asked = [&] { return c.web ? freezing.web.asked : freezing.capturesAsked; };

    perform(pin, PinAction::refreshFrozen());
    perform(pin, PinAction::refreshFrozen());
    EXPECT_TRUE(window.refreshingFrozen);
    env.advance(1s);
    EXPECT_EQ(asked(), c.permission ? 1 : 0) << "a request while one runs does nothing";
    env.advance(1500ms);

    EXPECT_THAT(window.messages, ElementsAreArray(c.messages));
    EXPECT_FALSE(window.refreshingFrozen);
    EXPECT_FALSE(delegate->freezing().isRefreshing(pin.id));
    EXPECT_TRUE(isFrozen(pin));
    EXPECT_EQ(window.frozenImage, c.replaced ? fresh : old);
    if (c.replaced) {
      EXPECT_EQ(windows.spec(pin.id)->frozen->frozenAt, Date{kNow + 2}) << "the time the answer came";
    }
    if (c.storeFails) {
      EXPECT_THAT(freezing.errors, ElementsAre("error [refreshFrozen] StoreError: disk full"));
    }

    perform(pin, PinAction::refreshFrozen());
    env.advance(3s);
    EXPECT_EQ(asked(), c.permission ? 2 : 0) << "once ended, a new request refreshes again";
    freezing.errors.clear();
  }
}

TEST_F(FreezeCommandsTest, UnfreezingDuringARefreshCancelsItWithoutMessageStoreOrShimmer) {
  struct Case {
    const char* name;
    PinSpec content;
    bool permission;
    bool asksForPermission;
  };
  const Case cases[] = {
      {"capture pin", capturePin(), true, false},
      {"capture pin without Screen Recording", capturePin(), false, true},
      {"web pin", webPin(), true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const PinSpec pin = named(c.name, frozen(c.content));
    report({pin});
    freezing.captureAnswer = frameOf(fresh);
    freezing.captureLatency = 10s;
    freezing.web.answer = FrozenWebRefresh::captured(fresh, Size{320, 200});
    freezing.web.latency = 10s;
    freezing.screenRecording = true;
    auto& window = windowOf(pin);

    perform(pin, PinAction::refreshFrozen());
    env.advance(1s);
    freezing.screenRecording = c.permission;
    perform(pin, PinAction::unfreeze());
    env.advance(15s);

    EXPECT_FALSE(isFrozen(pin));
    EXPECT_THAT(window.messages, IsEmpty());
    EXPECT_EQ(count("coordinator.updateFrozenSnapshot " + pin.title), 0);
    EXPECT_FALSE(window.refreshingFrozen);
    EXPECT_FALSE(delegate->freezing().isRefreshing(pin.id));
    EXPECT_EQ(count("requestScreenRecording"), c.asksForPermission ? 1 : 0);
    ports->calls.clear();
  }
}

// A refresh cancelled by an unfreeze ends after the pin was frozen and refreshed again: its end
// leaves the second refresh in place, with its look, its one-at-a-time rule and its cancellation.
TEST_F(FreezeCommandsTest, ACancelledRefreshEndingLateLeavesTheNextRefreshAlone) {
  const PinSpec pin = named("F", frozen(capturePin()));
  report({pin});
  auto& window = windowOf(pin);
  freezing.captureAnswer = frameOf(fresh);
  freezing.captureLatency = 10s;

  perform(pin, PinAction::refreshFrozen());
  env.runUntilIdle();
  perform(pin, PinAction::unfreeze());
  perform(pin, PinAction::freeze());
  ASSERT_EQ(window.snapshotRequests.size(), 1u);
  window.snapshotRequests[0](old, Size{64, 48});
  perform(pin, PinAction::refreshFrozen());
  env.runUntilIdle();  // the first refresh ends, cancelled

  EXPECT_TRUE(delegate->freezing().isRefreshing(pin.id));
  EXPECT_TRUE(window.refreshingFrozen);
  perform(pin, PinAction::refreshFrozen());
  env.runUntilIdle();
  EXPECT_EQ(freezing.capturesAsked, 2) << "no third refresh beside the second";

  perform(pin, PinAction::unfreeze());
  env.advance(15s);
  EXPECT_EQ(count("coordinator.updateFrozenSnapshot F"), 0) << "the unfreeze cancelled the second refresh";
  EXPECT_THAT(window.messages, IsEmpty());
  EXPECT_FALSE(window.refreshingFrozen);
}

// --- Copying ---

TEST_F(FreezeCommandsTest, CopyPutsTheShownStillOnThePasteboardAsPngAndTiff) {
  const PinSpec shown = named("S", frozen(capturePin()));
  report({shown});
  perform(shown, PinAction::copyFrozenImage());

  EXPECT_THAT(windowOf(shown).messages, ElementsAre("freeze.copied"));
  ASSERT_EQ(freezing.pasteboard.size(), 2u);
  ASSERT_EQ(freezing.pasteboard[0].type, ui::PasteboardType::png);
  ASSERT_EQ(freezing.pasteboard[1].type, ui::PasteboardType::tiff);
  const auto png = decodePng(freezing.pasteboard[0].bytes);
  ASSERT_TRUE(png.has_value()) << "encoded afresh without a PNG file";
  EXPECT_TRUE(samePixels(*png, *old));
  const auto tiff = testing::decodeTiffForTest(freezing.pasteboard[1].bytes);
  ASSERT_TRUE(tiff.has_value());
  EXPECT_TRUE(samePixels(tiff->image, *old));
}

TEST_F(FreezeCommandsTest, CopyTakesTheStoredFileOrStillAndNeedsAFrozenPinWithAStill) {
  const PinSpec withFile = named("P", frozen(capturePin()));
  const PinSpec unshown = named("U", frozen(capturePin()));
  const PinSpec none = named("N", frozen(capturePin()));
  const PinSpec live = named("L");
  report({withFile, live});
  windows.specs.push_back(unshown);  // frozen, without a window
  windows.specs.push_back(none);
  freezing.pngFiles[withFile.id] = {1, 2, 3};
  freezing.stored[unshown.id] = fresh;

  perform(withFile, PinAction::copyFrozenImage());
  ASSERT_FALSE(freezing.pasteboard.empty());
  EXPECT_EQ(freezing.pasteboard[0].bytes, (std::vector<std::uint8_t>{1, 2, 3})) << "the file's bytes as they are";

  perform(unshown, PinAction::copyFrozenImage());
  ASSERT_FALSE(freezing.pasteboard.empty());
  const auto png = decodePng(freezing.pasteboard[0].bytes);
  ASSERT_TRUE(png.has_value());
  EXPECT_TRUE(samePixels(*png, *fresh)) << "the stored still, without a window";

  ports->calls.clear();
  perform(none, PinAction::copyFrozenImage());
  perform(live, PinAction::copyFrozenImage());
  EXPECT_THAT(ports->calls, Not(Contains("pasteboard.write")));
  EXPECT_THAT(windowOf(live).messages, IsEmpty());
}

// --- Auto-freeze ---

TEST_F(FreezeCommandsTest, ACapturePinPickedForFreezingFreezesWithItsFirstFrameOnly) {
  const PinSpec pin = named("C");
  const PinSpec blank = named("B");
  report({pin, blank});
  delegate->picking().pendingAutoFreeze() = {pin.id, blank.id};

  delegate->handle(PinEvent::frame(pin.id, frameOf(fresh)));
  EXPECT_TRUE(isFrozen(pin));
  EXPECT_EQ(windows.spec(pin.id)->frozen->contentSize, (Size{40, 30}));
  EXPECT_EQ(windowOf(pin).frozenImage, fresh);
  perform(pin, PinAction::unfreeze());
  delegate->handle(PinEvent::frame(pin.id, frameOf(fresh)));
  EXPECT_FALSE(isFrozen(pin)) << "not again after an unfreeze";
  EXPECT_EQ(count("coordinator.freeze C"), 1);

  delegate->handle(PinEvent::frame(blank.id, frameOf(nullptr)));
  EXPECT_THAT(windowOf(blank).messages, ElementsAre("freeze.noFrame stale"));
  delegate->handle(PinEvent::frame(blank.id, frameOf(fresh)));
  EXPECT_FALSE(isFrozen(blank)) << "later frames do not freeze it";
  EXPECT_THAT(delegate->picking().pendingAutoFreeze(), IsEmpty());
}

TEST_F(FreezeCommandsTest, AWebPinPickedForFreezingFreezesShortlyAfterItFirstIsLive) {
  const PinSpec pin = named("W", webPin());
  report({pin});
  delegate->picking().pendingAutoFreeze() = {pin.id};
  auto& window = windowOf(pin);

  delegate->didChangeWebState(pin.id, PinState::loadFailed);
  env.advance(1s);
  EXPECT_THAT(window.snapshotRequests, IsEmpty());
  EXPECT_THAT(delegate->picking().pendingAutoFreeze(), ElementsAre(pin.id)) << "still waiting";

  delegate->didChangeWebState(pin.id, PinState::live);
  delegate->didChangeWebState(pin.id, PinState::live);
  env.advance(199ms);
  EXPECT_THAT(window.snapshotRequests, IsEmpty());
  env.advance(1ms);
  ASSERT_EQ(window.snapshotRequests.size(), 1u) << "once, 0.2 s after the first live state";
  window.snapshotRequests[0](fresh, Size{320, 200});
  EXPECT_TRUE(isFrozen(pin));
}

TEST_F(FreezeCommandsTest, AClosedPinsWindowEndsItsRefreshAndItsWait) {
  const PinSpec pin = named("F", frozen(capturePin()));
  const PinSpec waiting = named("C");
  report({pin, waiting});
  delegate->picking().pendingAutoFreeze() = {waiting.id};
  freezing.captureAnswer = frameOf(fresh);
  freezing.captureLatency = 10s;
  perform(pin, PinAction::refreshFrozen());
  env.runUntilIdle();

  report({});
  env.advance(15s);
  EXPECT_FALSE(delegate->freezing().isRefreshing(pin.id));
  EXPECT_EQ(count("coordinator.updateFrozenSnapshot F"), 0);
  EXPECT_THAT(delegate->picking().pendingAutoFreeze(), IsEmpty());
}

}  // namespace
}  // namespace zelvora
