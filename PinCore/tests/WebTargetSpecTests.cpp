#include "PinCore/WebTargetSpec.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "PinCore/Coding/Document.hpp"

namespace zelvora {
namespace {

using nlohmann::json;

WebTargetSpec target(Size viewport, Rect initial, std::optional<Rect> crop = std::nullopt,
                     std::optional<WebElementHint> fallback = std::nullopt) {
  return WebTargetSpec{std::nullopt, viewport, Point{}, initial, crop, std::move(fallback)};
}

WebElementHint hint(Rect rect) { return WebElementHint{std::nullopt, std::nullopt, rect}; }

TEST(WebTargetSpecTests, minimalTargetWritesExactlyItsRequiredKeysAndRoundTrips) {
  const WebTargetSpec minimal = target(Size{1280, 720}, Rect(10, 20, 300, 200));
  const json written = encode(minimal).value();
  EXPECT_EQ(written, json::parse(R"({"viewportSize": {"width": 1280, "height": 720},
      "scrollOffset": {"x": 0, "y": 0},
      "initialRectInViewport": {"x": 10, "y": 20, "width": 300, "height": 200}})"));
  EXPECT_EQ(decode<WebTargetSpec>(written).value(), minimal);
}

TEST(WebTargetSpecTests, fullTargetRoundTrips) {
  const WebTargetSpec full{"#main > .card", Size{1280, 720}, Point{0, 1500.5}, Rect(10, 20, 300, 200),
                           Rect(5, 5, 100, 50), WebElementHint{"div", "Quarterly totals", Rect(10, 22, 300, 198)}};
  EXPECT_EQ(decode<WebTargetSpec>(encode(full).value()).value(), full);
}

TEST(WebTargetSpecTests, rectanglesWithNegativeSidesReadBackEqual) {
  // Spans x from -20 to 10: written with its origin at the smaller corner.
  const WebTargetSpec flipped = target(Size{800, 600}, Rect(10, 20, -30, 40), Rect(50, 60, 10, -20));
  const json written = encode(flipped).value();
  EXPECT_EQ(written["initialRectInViewport"], json::parse(R"({"x": -20, "y": 20, "width": 30, "height": 40})"));
  EXPECT_EQ(written["cropOffsetInElement"], json::parse(R"({"x": 50, "y": 40, "width": 10, "height": 20})"));
  EXPECT_EQ(decode<WebTargetSpec>(written).value(), flipped);
}

TEST(WebTargetSpecTests, missingOrNullScrollOffsetReadsAsZero) {
  for (const char* scroll : {"", R"("scrollOffset": null,)"}) {
    const std::string text = std::string("{") + scroll +
                             R"("viewportSize": {"width": 1, "height": 2},
                                "initialRectInViewport": {"x": 0, "y": 0, "width": 1, "height": 1}})";
    const auto read = decodeText<WebTargetSpec>(text);
    ASSERT_TRUE(read) << text;
    EXPECT_EQ(read->scrollOffset, (Point{0, 0}));
  }
}

TEST(WebTargetSpecTests, malformedTargetsFailWithThePathOfTheKey) {
  struct Case {
    const char* text;
    DecodingErrorKind kind;
    const char* path;
  };
  const Case cases[] = {
      {R"({"initialRectInViewport": {"x": 0, "y": 0, "width": 1, "height": 1}})", DecodingErrorKind::keyNotFound, ""},
      {R"({"viewportSize": {"width": 1, "height": 2}})", DecodingErrorKind::keyNotFound, ""},
      {R"({"viewportSize": {"width": 1, "height": 2}, "initialRectInViewport": {"x": 0, "y": 0, "width": 1}})",
       DecodingErrorKind::keyNotFound, "initialRectInViewport"},
      {R"({"viewportSize": {"width": 1, "height": 2}, "scrollOffset": {"x": 0},
           "initialRectInViewport": {"x": 0, "y": 0, "width": 1, "height": 1}})",
       DecodingErrorKind::keyNotFound, "scrollOffset"},
      {R"({"viewportSize": {"width": 1, "height": 2}, "scrollOffset": [0, 0],
           "initialRectInViewport": {"x": 0, "y": 0, "width": 1, "height": 1}})",
       DecodingErrorKind::typeMismatch, "scrollOffset"},
      {R"({"viewportSize": {"width": "1", "height": 2},
           "initialRectInViewport": {"x": 0, "y": 0, "width": 1, "height": 1}})",
       DecodingErrorKind::typeMismatch, "viewportSize.width"},
      {R"({"viewportSize": {"width": 1, "height": 2}, "selector": 7,
           "initialRectInViewport": {"x": 0, "y": 0, "width": 1, "height": 1}})",
       DecodingErrorKind::typeMismatch, "selector"},
      {R"({"viewportSize": {"width": 1, "height": 2}, "fallback": {"tag": "div"},
           "initialRectInViewport": {"x": 0, "y": 0, "width": 1, "height": 1}})",
       DecodingErrorKind::keyNotFound, "fallback"},
  };
  for (const Case& test : cases) {
    const auto result = decodeText<WebTargetSpec>(test.text);
    ASSERT_FALSE(result) << test.text;
    EXPECT_EQ(result.error().kind, test.kind) << test.text;
    EXPECT_EQ(result.error().codingPath.text(), test.path) << test.text;
  }
}

TEST(WebTargetSpecTests, largeContentAtItsBoundaries) {
  const Size viewport{1280, 720};
  struct Case {
    const char* name;
    WebTargetSpec target;
    bool large;
  };
  const Case cases[] = {
      {"0.95 of the viewport height", target(viewport, Rect(0, 0, 1000, 684)), true},
      {"just below 0.95 of the height", target(viewport, Rect(0, 0, 1000, 683)), false},
      {"0.85 of the viewport width", target(viewport, Rect(0, 0, 1088, 100)), true},
      {"just below 0.85 of the width", target(viewport, Rect(0, 0, 1087, 100)), false},
      {"a crop is never large", target(viewport, Rect(0, 0, 5000, 5000), Rect(0, 0, 10, 10)), false},
      {"short fallback", target(viewport, Rect(0, 0, 500, 600), std::nullopt, hint(Rect(0, 0, 400, 300))), false},
      {"fallback taller than the viewport", target(viewport, Rect(0, 0, 500, 600), std::nullopt,
                                                   hint(Rect(0, 0, 400, 722))), true},
      {"fallback exactly one point taller", target(viewport, Rect(0, 0, 500, 600), std::nullopt,
                                                   hint(Rect(0, 0, 400, 721))), false},
      {"wide fallback", target(viewport, Rect(0, 0, 500, 600), std::nullopt, hint(Rect(0, 0, 1100, 10))), true},
      {"empty viewport counts as 1 by 1", target(Size{0, 0}, Rect(0, 0, 1, 1)), true},
      {"negative sides count by their length", target(viewport, Rect(0, 0, -1088, 10)), true},
  };
  for (const Case& test : cases) EXPECT_EQ(test.target.isLargeContent(), test.large) << test.name;
}

TEST(WebTargetSpecTests, displaySizeRoundsAndKeepsItsMinimum) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    WebTargetSpec target;
    Size size;
  };
  const Case cases[] = {
      {"halves round up", target(Size{800, 600}, Rect(0, 0, 300.5, 99.5)), Size{301, 100}},
      {"a small crop takes the minimum", target(Size{800, 600}, Rect(0, 0, 300, 200), Rect(0, 0, 20, 10)),
       Size{48, 36}},
      {"a negative width takes the minimum", target(Size{800, 600}, Rect(0, 0, -300, 200)), Size{48, 200}},
      {"not a number takes the minimum", target(Size{800, 600}, Rect(0, 0, nan, nan)), Size{48, 36}},
  };
  for (const Case& test : cases) EXPECT_EQ(test.target.displaySize(), test.size) << test.name;
}

}  // namespace
}  // namespace zelvora
