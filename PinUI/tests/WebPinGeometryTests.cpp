#include "PinUI/WebPinGeometry.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace zelvora {
namespace {

using Inputs = WebPinGeometry::ContentSizeInputs;
using LayoutInputs = WebPinGeometry::LayoutInputs;
using Layout = WebPinGeometry::Layout;

std::string describe(const Rect& rect) {
  return "(" + std::to_string(rect.origin.x) + ", " + std::to_string(rect.origin.y) + ", " +
         std::to_string(rect.size.width) + ", " + std::to_string(rect.size.height) + ")";
}

TEST(WebPinGeometryTests, contentSizeOfAnExpandedPinFitsTheScreenAndTakesAtLeast820By600) {
  struct Case {
    Size viewport;
    Size expected;
  };
  const std::vector<Case> cases = {
      {{1280, 800}, {1280, 800}},
      {{1600, 1000}, {1392, 820}},
      {{400, 300}, {820, 600}},
  };
  for (const auto& c : cases) {
    const Inputs inputs{.viewportSize = c.viewport,
                        .activeTargetRect = Rect(10, 10, 100, 50),
                        .targetDisplaySize = {100, 50},
                        .isExpanded = true,
                        .usesRealViewport = true,
                        .screenSize = {1440, 900}};
    EXPECT_EQ(WebPinGeometry::preferredContentSize(inputs), c.expected) << c.viewport.width;
  }
}

TEST(WebPinGeometryTests, contentSizeOfACropIsTheRoundedElementAtLeast48By36) {
  struct Case {
    Rect active;
    Size expected;
  };
  const std::vector<Case> cases = {
      {Rect(7, 9, 100.4, 20.5), {100, 36}},
      {Rect(0, 0, 100.5, 40.5), {101, 41}},  // halves away from zero
      {Rect(0, 0, 47.4, 35.4), {48, 36}},
      {Rect(0, 0, 640, 480), {640, 480}},
  };
  for (const auto& c : cases) {
    const Inputs inputs{.viewportSize = {1280, 800},
                        .activeTargetRect = c.active,
                        .targetDisplaySize = {300, 200},
                        .screenSize = {1440, 900}};
    EXPECT_EQ(WebPinGeometry::preferredContentSize(inputs), c.expected) << describe(c.active);
  }
}

TEST(WebPinGeometryTests, contentSizeOfARealViewportIsTheStoredTargetSizeUnchanged) {
  const Inputs inputs{.viewportSize = {1280, 800},
                      .activeTargetRect = Rect(0, 0, 100.4, 20.5),
                      .targetDisplaySize = {1024, 700},
                      .usesRealViewport = true,
                      .screenSize = {1440, 900}};
  EXPECT_EQ(WebPinGeometry::preferredContentSize(inputs), (Size{1024, 700}));
}

TEST(WebPinGeometryTests, aCropShowsTheWholeViewportAtTheClampedZoomWithTheElementAtTheOrigin) {
  struct Case {
    const char* name;
    double zoom;
    Layout expected;
  };
  const std::vector<Case> cases = {
      {"zoom 2 taken as 1.5", 2.0, {Rect(-150, -75, 1920, 1200), 1.5}},
      {"zoom 1", 1.0, {Rect(-100, -50, 1280, 800), 1.0}},
      {"zoom 0.1 taken as 0.2", 0.1, {Rect(-20, -10, 256, 160), 0.2}},
      {"not a number taken as 1", std::numeric_limits<double>::quiet_NaN(), {Rect(-100, -50, 1280, 800), 1.0}},
      {"infinity taken as 1", std::numeric_limits<double>::infinity(), {Rect(-100, -50, 1280, 800), 1.0}},
      {"zoom 0.25 kept", 0.25, {Rect(-25, -13, 320, 200), 0.25}},  // -12.5 rounds away from zero
  };
  for (const auto& c : cases) {
    const LayoutInputs inputs{.containerBounds = Rect(5, 5, 300, 200),
                              .viewportSize = {1280, 800},
                              .activeTargetRect = Rect(100, 50, 300, 200),
                              .zoom = c.zoom};
    const Layout layout = WebPinGeometry::webViewLayout(inputs);
    EXPECT_EQ(layout.frame, c.expected.frame) << c.name << ": " << describe(layout.frame);
    EXPECT_DOUBLE_EQ(layout.pageZoom, c.expected.pageZoom) << c.name;
  }
}

TEST(WebPinGeometryTests, aCropOfATinyViewportKeepsTheWebViewAtLeastOnePointWide) {
  const LayoutInputs inputs{.viewportSize = {2, 1}, .activeTargetRect = Rect(0, 0, 1, 1), .zoom = 0.2};
  EXPECT_EQ(WebPinGeometry::webViewLayout(inputs).frame, Rect(0, 0, 1, 1));
}

TEST(WebPinGeometryTests, expandedRealViewportAndChallengeLayoutsTakeTheirOwnFramesAndZoom) {
  const Rect bounds(3, 4, 640, 480);
  struct Case {
    const char* name;
    bool isExpanded;
    bool usesRealViewport;
    std::optional<Rect> verificationRegion;
    Layout expected;
  };
  const std::vector<Case> cases = {
      {"expanded wins over everything", true, true, Rect(10, 20, 300, 65), {bounds, 0.8}},
      {"real viewport fills the container at zoom 1", false, true, Rect(10, 20, 300, 65), {bounds, 1}},
      {"challenge region unscaled from the origin", false, false, Rect(10, 20, 300, 65), {Rect(-10, -20, 1280, 800), 1}},
  };
  for (const auto& c : cases) {
    const LayoutInputs inputs{.containerBounds = bounds,
                              .viewportSize = {1280, 800},
                              .activeTargetRect = Rect(100, 50, 300, 200),
                              .zoom = 1.3,
                              .isExpanded = c.isExpanded,
                              .expandedPageZoom = 0.8,
                              .verificationRegion = c.verificationRegion,
                              .usesRealViewport = c.usesRealViewport};
    const Layout layout = WebPinGeometry::webViewLayout(inputs);
    EXPECT_EQ(layout.frame, c.expected.frame) << c.name << ": " << describe(layout.frame);
    EXPECT_DOUBLE_EQ(layout.pageZoom, c.expected.pageZoom) << c.name;
  }
}

TEST(WebPinGeometryTests, theDragHandleIsCentredAtTheTopWithinItsWidthBounds) {
  struct Case {
    Rect bounds;
    Rect expected;
  };
  const std::vector<Case> cases = {
      {Rect(0, 0, 300, 200), Rect(116, 0, 68, 12)},
      {Rect(0, 0, 100, 200), Rect(34, 0, 32, 12)},
      {Rect(0, 0, 20, 8), Rect(0, 0, 20, 8)},
      {Rect(0, 0, 200, 100), Rect(76, 0, 48, 12)},
      {Rect(40, 30, 100, 200), Rect(34, 0, 32, 12)},  // the bounds' origin is not added
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WebPinGeometry::topDragHandleFrame(c.bounds), c.expected) << describe(c.bounds);
  }
}

}  // namespace
}  // namespace zelvora
