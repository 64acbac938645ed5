// A pin following real text: frames of a window drawn with lines of English text, read by the
// Tesseract recogniser, through a pin runtime whose fixed region follows its content. Scrolling
// the drawing moves the target with its anchor line.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "PinCore/testing/FakeCapture.hpp"
#include "PinCore/testing/FakeElementPorts.hpp"
#include "PinCore/testing/FakeWindowPorts.hpp"
#include "PinCore/testing/RunInTest.hpp"
#include "PinEngine/PinRuntime.hpp"
#include "PinSkyLight/VisionTextRecognizer.hpp"
#include "PinSkyLight/tests/TextRendering.hpp"
#include "Platform/Runtime/testing/TestEnv.hpp"

namespace zelvora::testing {
namespace {

const std::string kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const std::vector<std::string> kDocument{
    "Quarterly planning notes",  "Budget review with finance", "Hiring plan for the team",
    "Launch checklist owners",   "Customer interviews summary", "Design critique follow ups",
    "Infrastructure migration",  "Security audit findings",    "Support backlog triage",
    "Marketing campaign ideas",  "Release train schedule",     "Open questions for Friday",
};
constexpr int kLineHeight = 40;

// The window's column (0, 0, 616, 600) at one pixel per point, the document scrolled up by
// `scrolledLines` lines.
std::shared_ptr<const PixelImage> drawing(int scrolledLines) {
  std::vector<TextLine> lines;
  for (std::size_t i = 0; i < kDocument.size(); ++i) {
    const int baseline = 60 + kLineHeight * (static_cast<int>(i) - scrolledLines);
    if (baseline < 30 || baseline > 590) continue;
    lines.push_back(TextLine{kDocument[i], kFont, 30, baseline, 24});
  }
  return std::make_shared<const PixelImage>(renderText(616, 600, lines));
}

TEST(PinRuntimeRealText, ScrollingTheTextMovesTheTargetWithItsAnchorLine) {
  runtime::TestEnv env;
  const AppWindow window(7, 100, std::string("com.example.notes"), "Notes", std::string("Plans"),
                         Rect(0, 0, 800, 600), true);
  auto windows = std::make_shared<FakeWindowDirectory>(env);
  auto elements = std::make_shared<FakeElementTree>(env);
  auto capture = std::make_shared<FakeCaptureProvider>(env);
  auto recognizer = std::make_shared<VisionTextRecognizer>(env);
  windows->show({window});

  // The region around the fifth and sixth lines (baselines 220 and 260).
  const Rect region(20, 195, 500, 75);
  CaptureSpec spec;
  spec.source = SourceIdentity(window);
  spec.target = TargetSpec::fixedRegion(region);
  spec.followsContent = true;
  std::vector<CaptureRefinement> refinements;
  std::vector<Rect> shown;
  auto onEvent = [&](PinEvent event) {
    if (const auto* frame = std::get_if<PinEvent::Frame>(&event.value)) shown.push_back(frame->frame.region);
  };
  auto onRefine = [&](CaptureRefinement refinement) { refinements.push_back(std::move(refinement)); };
  auto runtime = PinRuntime::make(env, PinID(Uuid::random()), spec,
                                  EngineServices(windows, elements, capture, recognizer), std::nullopt, std::nullopt,
                                  false, [](std::uint32_t) { return false; }, onEvent, onRefine, [](AppWindow) {});
  ASSERT_TRUE(runInTest(env, runtime->start()));
  ASSERT_EQ(capture->streams().size(), 1u);
  EXPECT_EQ(std::get<1>(capture->onStartCapture.calls().at(0)), Rect(0, 0, 616, 600));

  const auto first = drawing(0);
  ASSERT_FALSE(first->isEmpty()) << "the test fonts are missing; run scripts/setup";
  capture->streams()[0]->produce(CapturedFrame(first, Rect(0, 0, 616, 600), 1, std::nullopt));
  env.runUntilIdle();
  ASSERT_EQ(refinements.size(), 1u);
  ASSERT_EQ(refinements[0].kind(), CaptureRefinement::Kind::anchored);
  const auto* anchored = refinements[0].target().as<TargetSpec::TextAnchored>();
  ASSERT_NE(anchored, nullptr);
  EXPECT_TRUE(anchored->anchor.text == kDocument[4] || anchored->anchor.text == kDocument[5]) << anchored->anchor.text;
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.back(), region);

  // Scrolled by three lines: the anchor line, and the target with it, stand 120 points higher.
  env.advance(std::chrono::seconds(1));
  capture->streams()[0]->produce(
      CapturedFrame(drawing(3), Rect(0, 0, 616, 600), 2, std::vector<Rect>{Rect(0, 0, 616, 600)}));
  env.runUntilIdle();
  ASSERT_GE(shown.size(), 2u);
  EXPECT_NEAR(shown.back().minY(), region.minY() - 3 * kLineHeight, 2);
  EXPECT_NEAR(shown.back().minX(), region.minX(), 1);
  EXPECT_NEAR(shown.back().height(), region.height(), 2);

  ASSERT_TRUE(runInTest(env, runtime->stop()));
  env.runUntilIdle();
}

}  // namespace
}  // namespace zelvora::testing
