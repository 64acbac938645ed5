#include "PinSkyLight/VisionTextRecognizer.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "PinSkyLight/tests/TextRendering.hpp"
#include "Platform/Runtime/Runtime.hpp"
#include "Platform/Runtime/testing/TestEnv.hpp"

namespace zelvora {
namespace {

using runtime::TestEnv;

// A frame of a 600 x 400 pixel surface whose snapshotter only records what it was asked for.
struct RecordingFrame {
  std::vector<Rect> requested;

  CapturedFrame frame(const Rect& region) {
    auto record = [this](const Rect& pixelRect, std::optional<int>) -> ImageRef {
      requested.push_back(pixelRect);
      return nullptr;
    };
    return CapturedFrame(FrameContents::opaque(std::make_shared<int>(0)), Size{600, 400}, std::nullopt, region, 0,
                         std::nullopt, record);
  }
};

TEST(VisionTextRecognizer, RecognisesThePixelsUnderTheRectAtTheFramesScale) {
  TestEnv env;
  VisionTextRecognizer recognizer(env);
  RecordingFrame recording;
  const CapturedFrame frame = recording.frame(Rect(100, 50, 300, 200));
  EXPECT_TRUE(recognizer.recognizeNow(frame, Rect(150, 60, 100, 40)).empty());
  EXPECT_EQ(recording.requested, std::vector<Rect>{Rect(100, 20, 200, 80)});
}

TEST(VisionTextRecognizer, AsksForNothingOutsideTheRegionOrInAStrip) {
  TestEnv env;
  VisionTextRecognizer recognizer(env);
  RecordingFrame recording;
  const CapturedFrame frame = recording.frame(Rect(100, 50, 300, 200));
  for (const Rect& rect : {Rect(500, 60, 100, 40), Rect(399, 60, 100, 40), Rect(150, 249, 100, 40), Rect::null()}) {
    EXPECT_TRUE(recognizer.recognizeNow(frame, rect).empty());
  }
  EXPECT_TRUE(recording.requested.empty());
}

TEST(VisionTextRecognizer, MapsNormalisedBoxesIntoWindowPoints) {
  EXPECT_EQ(VisionTextRecognizer::windowRect(Rect(0, 0.5, 0.5, 0.5), Rect(150, 60, 100, 40)), Rect(150, 60, 50, 20));
  EXPECT_EQ(VisionTextRecognizer::windowRect(Rect(0.5, 0, 0.5, 0.25), Rect(150, 60, 100, 40)), Rect(200, 90, 50, 10));
}

std::string withoutSpaces(std::string text) {
  text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
  return text;
}

TEST(VisionTextRecognizer, ReadsRenderedEnglishAndChineseLines) {
  const std::string latin = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  const std::string cjk = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
  // Drawn at pixel scale 2: the 700 x 360 pixels show the window's region (40, 30, 350, 180).
  auto surface = std::make_shared<const PixelImage>(testing::renderText(700, 360,
                                                                        {{"Weekly status report", latin, 40, 80, 40},
                                                                         {"会议记录和待办事项", cjk, 40, 180, 40},
                                                                         {"Release notes", latin, 40, 280, 40}}));
  ASSERT_FALSE(surface->isEmpty()) << "the test fonts are missing; run scripts/setup";

  TestEnv env;
  VisionTextRecognizer recognizer(env);
  std::vector<RecognizedText> lines;
  auto body = [&]() -> runtime::Async<void> {
    const CapturedFrame frame(surface, Rect(40, 30, 350, 180), 0, std::nullopt);
    lines = co_await recognizer.recognize(frame, Rect(0, 0, 1000, 1000));
  };
  runtime::spawn(env, env.mainActor(), "recognition", std::move(body));
  env.runUntilIdle();

  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].text, "Weekly status report");
  EXPECT_EQ(withoutSpaces(lines[1].text), "会议记录和待办事项");
  EXPECT_EQ(lines[2].text, "Release notes");
  // Each line comes back where it was drawn, in window points: 20 points from the region's left
  // edge, the 40-pixel glyphs about 15 points high above baselines at 40, 90 and 140 points.
  const double baselines[] = {70, 120, 170};
  for (std::size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(lines[i].text);
    EXPECT_NEAR(lines[i].rect.minX(), 60, 3);
    EXPECT_NEAR(lines[i].rect.maxY(), baselines[i], 5);
    EXPECT_GT(lines[i].rect.height(), 8);
    EXPECT_LT(lines[i].rect.height(), 25);
  }
}

}  // namespace
}  // namespace zelvora
