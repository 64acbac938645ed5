#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "PinUI/PinThumbnailStore.hpp"
#include "Platform/UI/testing/UiTestEnvironment.hpp"

namespace zelvora {
namespace {

using namespace std::chrono_literals;

// A uniform image whose blue byte tells it apart.
ImageRef picture(std::uint8_t tag, std::size_t width = 64, std::size_t height = 40) {
  PixelImage image(width, height);
  for (std::size_t y = 0; y < height; ++y) {
    auto row = image.row(y);
    for (std::size_t x = 0; x < width; ++x) {
      row[x * 4] = tag;
      row[x * 4 + 3] = 255;
    }
  }
  return std::make_shared<const PixelImage>(std::move(image));
}

std::uint8_t tagOf(const ImageRef& image) { return image ? image->row(0)[0] : 0; }

CapturedFrame frame(std::uint8_t tag) { return CapturedFrame(picture(tag), Rect{0, 0, 64, 40}, 0, std::nullopt); }

// A web view whose snapshots the test hands back when it chooses.
class FakeWebThumbnails final : public WebThumbnailSource {
 public:
  bool takeThumbnail(int maxPixelLongSide, std::function<void(ImageRef)> completion) override {
    if (!showsWeb) return false;
    asked.push_back(maxPixelLongSide);
    completions.push_back(std::move(completion));
    return true;
  }
  void complete(ImageRef image) {
    auto completion = std::move(completions.front());
    completions.erase(completions.begin());
    completion(std::move(image));
  }

  bool showsWeb = true;
  std::vector<int> asked;
  std::vector<std::function<void(ImageRef)>> completions;
};

struct StoreFixture {
  StoreFixture() {
    store.onChange = [this](const PinID& id, const ImageRef& image) { changes.emplace_back(id, tagOf(image)); };
  }
  ~StoreFixture() { test.runUntilIdle(); }
  std::uint8_t shown() const { return shown(pin); }
  std::uint8_t shown(const PinID& id) const { return tagOf(store.thumbnail(id)); }

  ui::testing::UiTestEnvironment test;
  PinThumbnailStore store{test.ui()};
  PinID pin{Uuid::random()};
  std::vector<std::pair<PinID, std::uint8_t>> changes;
};

TEST(PinThumbnailStore, FramesOfAShownManagerStartOneJobASecondAndOneAtATime) {
  StoreFixture fixture;
  fixture.store.setActive(true);
  fixture.store.offer(frame(1), fixture.pin);
  fixture.store.offer(frame(2), fixture.pin);  // the first is still in flight
  fixture.test.runUntilIdle();
  EXPECT_EQ(fixture.shown(), 1);
  fixture.test.advance(500ms);
  fixture.store.offer(frame(3), fixture.pin);  // within the second
  fixture.test.runUntilIdle();
  EXPECT_EQ(fixture.shown(), 1);
  fixture.test.advance(500ms);
  fixture.store.offer(frame(4), fixture.pin);  // exactly one second after the first start
  fixture.test.runUntilIdle();
  EXPECT_EQ(fixture.shown(), 4);
  EXPECT_EQ(fixture.changes, (std::vector<std::pair<PinID, std::uint8_t>>{{fixture.pin, 1}, {fixture.pin, 4}}));
}

TEST(PinThumbnailStore, AHiddenManagerGetsOnlyTheFirstThumbnailAndShowingItForgetsTheInterval) {
  StoreFixture fixture;
  const PinID other{Uuid::random()};
  fixture.store.offer(frame(1), fixture.pin);
  fixture.test.runUntilIdle();
  fixture.test.advance(5s);
  fixture.store.offer(frame(2), fixture.pin);
  fixture.store.offer(frame(7), other);  // its first
  fixture.test.runUntilIdle();
  EXPECT_EQ(fixture.shown(), 1);
  EXPECT_EQ(fixture.shown(other), 7);
  // Shown: the next frames start jobs at once, though less than a second passed.
  fixture.store.setActive(true);
  fixture.store.offer(frame(3), fixture.pin);
  fixture.store.offer(frame(8), other);
  fixture.test.runUntilIdle();
  EXPECT_EQ(fixture.shown(), 3);
  EXPECT_EQ(fixture.shown(other), 8);
}

TEST(PinThumbnailStore, ARemovedPinAndAnEmptyCropKeepWhatTheyHad) {
  StoreFixture fixture;
  fixture.store.setActive(true);
  fixture.store.offer(frame(1), fixture.pin);
  fixture.store.remove(fixture.pin);
  fixture.test.runUntilIdle();
  EXPECT_EQ(fixture.store.thumbnail(fixture.pin), nullptr);
  EXPECT_TRUE(fixture.changes.empty());

  fixture.store.offer(frame(2), fixture.pin);
  fixture.test.runUntilIdle();
  fixture.test.advance(1s);
  const CapturedFrame sliver(FrameContents::bitmap(picture(3)), Size{64, 40}, Rect{5, 5, 0, 20},
                             Rect{0, 0, 1, 1}, 0, std::nullopt);
  fixture.store.offer(sliver, fixture.pin);
  fixture.test.runUntilIdle();
  EXPECT_EQ(fixture.shown(), 2);
  // The empty result cleared the pending mark: a later frame starts a job.
  fixture.test.advance(1s);
  fixture.store.offer(frame(4), fixture.pin);
  fixture.test.runUntilIdle();
  EXPECT_EQ(fixture.shown(), 4);
}

TEST(PinThumbnailStore, AFrozenImageIsAlwaysScaledAndStaysOverOlderJobs) {
  // A frame job in flight finishes first (the queue keeps order); the frozen image still wins.
  for (const bool active : {true, false}) {
    StoreFixture fixture;
    fixture.store.setActive(active);
    fixture.store.offer(frame(1), fixture.pin);
    fixture.store.setFrozenImage(picture(9), fixture.pin);
    fixture.test.runUntilIdle();
    EXPECT_EQ(fixture.shown(), 9) << active;
    // Within a second of that frame job, and while hidden with a thumbnail: scaled all the same.
    fixture.store.setFrozenImage(picture(10), fixture.pin);
    fixture.test.runUntilIdle();
    EXPECT_EQ(fixture.shown(), 10) << active;
  }
  // A web snapshot in flight finishes after the frozen image: it is dropped.
  StoreFixture fixture;
  auto web = std::make_shared<FakeWebThumbnails>();
  fixture.store.webPins = [&] {
    return std::vector<std::pair<PinID, std::shared_ptr<WebThumbnailSource>>>{{fixture.pin, web}};
  };
  fixture.store.setActive(true);
  ASSERT_EQ(web->completions.size(), 1u);
  fixture.store.setFrozenImage(picture(9), fixture.pin);
  fixture.test.runUntilIdle();
  web->complete(picture(5));
  fixture.test.runUntilIdle();
  EXPECT_EQ(fixture.shown(), 9);
  EXPECT_EQ(fixture.changes, (std::vector<std::pair<PinID, std::uint8_t>>{{fixture.pin, 9}}));
}

TEST(PinThumbnailStore, WebPinsAreSnapshottedEverySecondWhileShown) {
  StoreFixture fixture;
  auto web = std::make_shared<FakeWebThumbnails>();
  auto capture = std::make_shared<FakeWebThumbnails>();
  capture->showsWeb = false;
  const PinID capturePin{Uuid::random()};
  int provided = 0;
  fixture.store.webPins = [&] {
    ++provided;
    return std::vector<std::pair<PinID, std::shared_ptr<WebThumbnailSource>>>{{fixture.pin, web}, {capturePin, capture}};
  };
  fixture.store.setActive(true);  // fires at once
  EXPECT_EQ(provided, 1);
  EXPECT_EQ(web->asked, std::vector<int>{480});
  // A snapshot still in flight: the next tick passes the pin over.
  fixture.test.advance(1s);
  EXPECT_EQ(provided, 2);
  EXPECT_EQ(web->asked.size(), 1u);

  struct Case {
    std::size_t width, height;
    std::size_t storedWidth, storedHeight;
  };
  const Case cases[] = {{400, 300, 400, 300}, {960, 600, 480, 300}};
  std::uint8_t tag = 1;
  for (const auto& c : cases) {
    const auto snapshot = picture(tag, c.width, c.height);
    web->complete(snapshot);
    fixture.test.runUntilIdle();
    const auto stored = fixture.store.thumbnail(fixture.pin);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->width(), c.storedWidth);
    EXPECT_EQ(stored->height(), c.storedHeight);
    EXPECT_EQ(stored == snapshot, c.width == c.storedWidth) << "stored as it is";
    fixture.test.advance(1s);
    ++tag;
  }
  // A hidden view's empty snapshot keeps the thumbnail.
  const auto before = fixture.store.thumbnail(fixture.pin);
  web->complete(nullptr);
  fixture.test.runUntilIdle();
  EXPECT_EQ(fixture.store.thumbnail(fixture.pin), before);
  // Hidden: no more ticks.
  fixture.store.setActive(false);
  const int ticks = provided;
  fixture.test.advance(5s);
  EXPECT_EQ(provided, ticks);
}

TEST(PinThumbnailStore, ShowingAndHidingTwiceLeavesOneTimer) {
  StoreFixture fixture;
  int provided = 0;
  fixture.store.webPins = [&] {
    ++provided;
    return std::vector<std::pair<PinID, std::shared_ptr<WebThumbnailSource>>>{};
  };
  for (const bool active : {true, false, true, true}) fixture.store.setActive(active);
  EXPECT_EQ(provided, 2);  // each start fires once
  fixture.test.advance(3s);
  EXPECT_EQ(provided, 5);
  fixture.store.setActive(false);
  fixture.test.advance(3s);
  EXPECT_EQ(provided, 5);
}

TEST(PinThumbnailStore, WebPinsAreSnapshottedWhileAPopUpMenuIsOpen) {
  StoreFixture fixture;
  int provided = 0;
  fixture.store.webPins = [&] {
    ++provided;
    return std::vector<std::pair<PinID, std::shared_ptr<WebThumbnailSource>>>{};
  };
  fixture.store.setActive(true);
  auto menu = std::make_shared<ui::Menu>();
  menu->addItem(ui::MenuItem::make("Freeze", [] {}));
  fixture.test.drivers().onNextMenu([&](ui::MenuSession&, ui::testing::SessionClock& clock) {
    clock.advance(2s);
    EXPECT_EQ(provided, 3);
  });
  fixture.test.ui().menus().popUp(menu, nullptr, {10, 10}, nullptr);
  EXPECT_EQ(provided, 3);
  fixture.store.setActive(false);
}

TEST(PinThumbnailStore, ResultsAfterTheStoreIsGoneAreDropped) {
  ui::testing::UiTestEnvironment test;
  auto web = std::make_shared<FakeWebThumbnails>();
  int changes = 0;
  {
    PinThumbnailStore store(test.ui());
    const PinID pin{Uuid::random()};
    store.onChange = [&](const PinID&, const ImageRef&) { ++changes; };
    store.webPins = [&] { return std::vector<std::pair<PinID, std::shared_ptr<WebThumbnailSource>>>{{pin, web}}; };
    store.setActive(true);
    store.offer(frame(1), pin);
  }
  web->complete(picture(2));
  test.runUntilIdle();
  EXPECT_EQ(changes, 0);
}

}  // namespace
}  // namespace zelvora
