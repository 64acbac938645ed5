#include <cstring>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

#include "PinSystem/tests/DirectoryFixture.hpp"

namespace zelvora {
namespace {

using desktop::EntryField;
using desktop::SimWindowSpec;

constexpr std::int32_t kEditor = 10;
constexpr std::int32_t kOther = 20;

// --- isBlank ---

struct Pixels {
  Pixels(int w, int h, std::size_t padding = 0) : width(w), height(h), bytesPerRow(4 * w + padding),
                                                   bytes(bytesPerRow * h, 0) {}
  void set(int x, int y, std::uint8_t b, std::uint8_t g, std::uint8_t r, std::uint8_t a) {
    auto* p = bytes.data() + y * bytesPerRow + x * 4;
    p[0] = b, p[1] = g, p[2] = r, p[3] = a;
  }
  void fill(std::uint8_t b, std::uint8_t g, std::uint8_t r, std::uint8_t a) {
    for (int y = 0; y < height; ++y) for (int x = 0; x < width; ++x) set(x, y, b, g, r, a);
  }
  bool blank() const { return WindowOcclusion::isBlank(bytes.data(), bytesPerRow, width, height); }
  int width;
  int height;
  std::size_t bytesPerRow;
  std::vector<std::uint8_t> bytes;
};

TEST(WindowOcclusionBlankTest, OnlyPixelsWithColourOnTheSampleGridCount) {
  struct Case {
    const char* name;
    void (*paint)(Pixels&);
    bool blank;
  };
  const std::vector<Case> cases = {
      {"transparent", [](Pixels&) {}, true},
      {"opaque black", [](Pixels& p) { p.fill(0, 0, 0, 255); }, true},
      // x = 99 * 3 / 11 = 27, y = 99 * 11 / 11 = 99: a sample point on the bottom edge.
      {"one white pixel on a sample point", [](Pixels& p) { p.set(27, 99, 255, 255, 255, 255); }, false},
      {"one white pixel between sample points", [](Pixels& p) { p.set(28, 50, 255, 255, 255, 255); }, true},
      // Blue alone with no alpha is below 256: no content; blue with alpha has some.
      {"transparent blue", [](Pixels& p) { p.fill(255, 0, 0, 0); }, true},
      {"premultiplied dim red", [](Pixels& p) { p.fill(0, 0, 1, 1); }, false},
      {"green without alpha", [](Pixels& p) { p.fill(0, 1, 0, 0); }, false},
  };
  for (const auto& c : cases) {
    Pixels pixels(100, 100, 12);
    c.paint(pixels);
    EXPECT_EQ(pixels.blank(), c.blank) << c.name;
  }
}

TEST(WindowOcclusionBlankTest, TinyAndEmptyPictures) {
  Pixels single(1, 1);  // exactly four bytes: any read beyond them stops the sanitiser
  EXPECT_TRUE(single.blank());
  single.set(0, 0, 255, 255, 255, 255);
  EXPECT_FALSE(single.blank());
  Pixels none(0, 5);
  EXPECT_FALSE(WindowOcclusion::isBlank(none.bytes.data(), 0, 0, 5));
}

// --- Window list checks ---

class WindowOcclusionTest : public testing::DirectoryFixture {
 protected:
  WindowOcclusionTest() {
    sim.addApp({.pid = kEditor, .bundleID = "com.example.editor", .name = "Editor"});
    sim.addApp({.pid = kOther, .bundleID = "com.example.other", .name = "Other"});
    target = sim.openWindow({.owner = kEditor, .bounds = kFrame, .title = "Target"});
  }

  desktop::WindowNumber above(Rect bounds, double alpha = 1, std::int64_t layer = 0) {
    return sim.openWindow({.owner = kOther, .bounds = bounds, .layer = layer, .alpha = alpha});
  }

  static constexpr Rect kFrame{100, 100, 400, 300};
  desktop::WindowNumber target = 0;
};

TEST_F(WindowOcclusionTest, FullCoverByOneOrSeveralNormalWindowsInFront) {
  struct Case {
    const char* name;
    std::vector<Rect> covers;
    double alpha = 1;
    std::int64_t layer = 0;
    bool covered;
  };
  const std::vector<Case> cases = {
      {"one window holding the frame", {{50, 50, 600, 500}}, 1, 0, true},
      {"two halves tiling every grid point", {{100, 100, 200, 300}, {300, 100, 200, 300}}, 1, 0, true},
      // The middle column of the grid lies at x = 101 + 398 / 2 = 300.
      {"a gap on a grid point", {{100, 100, 195, 300}, {305, 100, 195, 300}}, 1, 0, false},
      {"a gap between grid points", {{100, 100, 240, 300}, {250, 100, 250, 300}}, 1, 0, true},
      {"alpha 0.01", {{50, 50, 600, 500}}, 0.01, 0, false},
      {"a floating panel (layer 1)", {{50, 50, 600, 500}}, 1, 1, false},
      {"nothing in front", {}, 1, 0, false},
  };
  for (const auto& c : cases) {
    std::vector<desktop::WindowNumber> opened;
    for (const auto& cover : c.covers) opened.push_back(above(cover, c.alpha, c.layer));
    EXPECT_EQ(occlusion.isFullyCovered(target, kFrame), c.covered) << c.name;
    for (auto window : opened) sim.closeWindow(window);
  }
}

TEST_F(WindowOcclusionTest, CoverIgnoresWindowsBehindUnreadableEntriesAndAFailedList) {
  const auto behind = above({0, 0, 800, 600});
  sim.raise(target);
  EXPECT_FALSE(occlusion.isFullyCovered(target, kFrame)) << "a window behind the target does not cover it";

  const auto front = above({0, 0, 800, 600});
  faults.listNumber(front, std::int64_t{1} << 33);
  EXPECT_FALSE(occlusion.isFullyCovered(target, kFrame)) << "a number over 32 bits cannot be read";
  faults.listNumber(front, front);
  faults.omitField(front, EntryField::alpha);
  EXPECT_FALSE(occlusion.isFullyCovered(target, kFrame)) << "a missing alpha counts as transparent";

  sim.closeWindow(front);
  sim.raise(behind);
  EXPECT_TRUE(occlusion.isFullyCovered(target, kFrame));
  faults.failWindowList(true);
  EXPECT_FALSE(occlusion.isFullyCovered(target, kFrame));
}

TEST_F(WindowOcclusionTest, WindowExistsWhileDescribedOnScreenOrNot) {
  sim.setMinimized(target, true);
  EXPECT_TRUE(occlusion.windowExists(target));
  sim.closeWindow(target);
  EXPECT_FALSE(occlusion.windowExists(target));
  faults.failWindowList(true);
  EXPECT_FALSE(occlusion.windowExists(99));
}

TEST_F(WindowOcclusionTest, SameProcessExposureLooksForVisibleSiblingsAnywhere) {
  constexpr Rect capture{110, 110, 50, 50};
  struct Case {
    const char* name;
    std::function<void(desktop::WindowNumber)> arrange;
    SameProcessExposure expected;
  };
  const std::vector<Case> cases = {
      {"a sibling far away", [](desktop::WindowNumber) {}, SameProcessExposure::siblingVisible},
      {"a sibling marked off screen by number",
       [this](desktop::WindowNumber s) { faults.listOnscreenAsNumber(s, 0); },
       SameProcessExposure::clear},
      {"a sibling with a non-zero on-screen number",
       [this](desktop::WindowNumber s) { faults.listOnscreenAsNumber(s, 1); },
       SameProcessExposure::siblingVisible},
      {"an on-screen number too large to read",
       [this](desktop::WindowNumber s) { faults.listOnscreenAsNumber(s, std::int64_t{1} << 40); },
       SameProcessExposure::siblingVisible},
      {"a sibling without bounds",
       [this](desktop::WindowNumber s) { faults.omitField(s, EntryField::bounds); },
       SameProcessExposure::uncertain},
      {"a sibling with empty bounds",
       [this](desktop::WindowNumber s) { sim.setBounds(s, {900, 600, 0, 40}); },
       SameProcessExposure::clear},
      {"a transparent sibling",
       [this](desktop::WindowNumber s) { sim.setAlpha(s, 0.01); }, SameProcessExposure::clear},
      {"a sibling without a layer",
       [this](desktop::WindowNumber s) { faults.omitField(s, EntryField::layer); },
       SameProcessExposure::clear},
      {"a minimised sibling",
       [this](desktop::WindowNumber s) { sim.setMinimized(s, true); }, SameProcessExposure::clear},
      {"another application's window",
       [this](desktop::WindowNumber s) {
         sim.closeWindow(s);
         above({900, 600, 100, 100});
       },
       SameProcessExposure::clear},
  };
  for (const auto& c : cases) {
    const auto sibling = sim.openWindow({.owner = kEditor, .bounds = {900, 600, 100, 100}});
    c.arrange(sibling);
    EXPECT_EQ(occlusion.sameProcessDisplayExposure(target, kEditor, capture), c.expected) << c.name;
    sim.closeWindow(sibling);
  }
  EXPECT_EQ(occlusion.sameProcessDisplayExposure(target, kEditor, Rect(110, 110, 0, 10)), SameProcessExposure::uncertain);
  EXPECT_EQ(occlusion.sameProcessDisplayExposure(target, kEditor, Rect::null()), SameProcessExposure::uncertain);
  faults.failWindowList(true);
  EXPECT_EQ(occlusion.sameProcessDisplayExposure(target, kEditor, capture), SameProcessExposure::uncertain);
}

TEST_F(WindowOcclusionTest, AlphaReadingsDecideAlikeInEveryCheck) {
  struct Case {
    const char* name;
    std::optional<double> alpha;  // nothing: the entry has none
    bool visible;
  };
  const std::vector<Case> cases = {
      {"not a number", std::numeric_limits<double>::quiet_NaN(), false},
      {"infinite", std::numeric_limits<double>::infinity(), true},
      {"0.01", 0.01, false},
      {"absent", std::nullopt, false},
      {"0.5", 0.5, true},
  };
  const auto arranged = [this](desktop::WindowNumber window, const Case& c) {
    if (!c.alpha) faults.omitField(window, EntryField::alpha);
    return window;
  };
  for (const auto& c : cases) {
    const auto expected = c.visible ? SameProcessExposure::siblingVisible : SameProcessExposure::clear;
    const auto sibling = arranged(sim.openWindow({.owner = kEditor, .bounds = {900, 600, 100, 100}, .alpha = c.alpha.value_or(1)}), c);
    EXPECT_EQ(occlusion.sameProcessDisplayExposure(target, kEditor, Rect(110, 110, 50, 50)), expected) << c.name;
    const auto inspection = occlusion.inspectLiveTick(directory, target, kEditor, Rect(0, 0, 100, 100));
    ASSERT_TRUE(inspection) << c.name;
    EXPECT_EQ(inspection->exposure, expected) << c.name;
    sim.closeWindow(sibling);

    const auto front = arranged(above({50, 50, 600, 500}, c.alpha.value_or(1)), c);
    EXPECT_EQ(occlusion.isFullyCovered(target, kFrame), c.visible) << c.name;
    const auto covered = occlusion.inspectLiveTick(directory, target, kEditor, Rect(0, 0, 100, 100));
    ASSERT_TRUE(covered) << c.name;
    EXPECT_EQ(covered->isFullyCovered, c.visible) << c.name;
    sim.closeWindow(front);
  }
}

TEST_F(WindowOcclusionTest, LiveTickInspectionAnswersFromOneList) {
  const auto inspect = [&](Rect region) { return occlusion.inspectLiveTick(directory, target, kEditor, region); };
  const Rect region{0, 0, 100, 100};

  auto plain = inspect(region);
  ASSERT_TRUE(plain && plain->info);
  EXPECT_EQ(plain->info->frame, kFrame);
  EXPECT_FALSE(plain->isFullyCovered);
  EXPECT_EQ(plain->exposure, SameProcessExposure::clear);

  // Covered by a window in front, with a sibling behind the target: still exposed.
  sim.openWindow({.owner = kEditor, .bounds = {900, 600, 100, 100}});
  sim.raise(target);
  above({0, 0, 800, 600});
  auto covered = inspect(region);
  ASSERT_TRUE(covered);
  EXPECT_TRUE(covered->isFullyCovered);
  EXPECT_EQ(covered->exposure, SameProcessExposure::siblingVisible);
  EXPECT_EQ(inspect({500, 500, 10, 10})->exposure, SameProcessExposure::uncertain) << "a region outside the window";

  faults.failWindowList(true);
  EXPECT_FALSE(inspect(region).has_value());
}

TEST_F(WindowOcclusionTest, LiveTickInspectionOfWindowsNotOnScreenOrNotDescribed) {
  sim.setMinimized(target, true);
  above({0, 0, 800, 600});
  const auto minimised = occlusion.inspectLiveTick(directory, target, kEditor, {0, 0, 100, 100});
  ASSERT_TRUE(minimised && minimised->info) << "looked up in the directory";
  EXPECT_FALSE(minimised->info->isOnScreen);
  EXPECT_FALSE(minimised->isFullyCovered);
  EXPECT_EQ(minimised->exposure, SameProcessExposure::clear);

  const auto small = sim.openWindow({.owner = kEditor, .bounds = {600, 100, 40, 40}});
  const auto tooSmall = occlusion.inspectLiveTick(directory, small, kEditor, {0, 0, 10, 10});
  ASSERT_TRUE(tooSmall);
  EXPECT_EQ(*tooSmall, (LiveTickInspection{std::nullopt, false, SameProcessExposure::clear}));

  sim.closeWindow(target);
  const auto gone = occlusion.inspectLiveTick(directory, target, kEditor, {0, 0, 100, 100});
  ASSERT_TRUE(gone);
  EXPECT_FALSE(gone->info);
}

}  // namespace
}  // namespace zelvora
