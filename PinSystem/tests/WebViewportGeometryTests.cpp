#include "PinSystem/WebViewportGeometry.hpp"

#include <gtest/gtest.h>

namespace zelvora {
namespace {

TEST(WebViewportGeometry, ViewportFractionsMeetThePageArea) {
  const Rect page(0, 100, 800, 600);
  const Rect target = WebViewportGeometry::targetRect(page, Rect(0.25, 0.5, 0.5, 0.1));
  EXPECT_EQ(target, Rect(200, 400, 400, 60));
  EXPECT_EQ(WebViewportGeometry::probePoint(target, page), (Point{400, 430}));
  EXPECT_EQ(WebViewportGeometry::viewportFractions(target, page), Rect(0.25, 0.5, 0.5, 0.1));
}

TEST(WebViewportGeometry, ATargetPartlyOffThePageIsProbedInItsVisiblePart) {
  const Rect page(0, 100, 800, 600);
  const Rect target = WebViewportGeometry::targetRect(page, Rect(0.25, 0.9, 0.5, 0.2));
  EXPECT_EQ(target, Rect(200, 640, 400, 120));
  EXPECT_EQ(WebViewportGeometry::probePoint(target, page), (Point{400, 670}));
  EXPECT_FALSE(WebViewportGeometry::probePoint(WebViewportGeometry::targetRect(page, Rect(0.25, 0.5, 0, 0.1)), page))
      << "an empty viewport rectangle names nothing";
  EXPECT_FALSE(WebViewportGeometry::probePoint(WebViewportGeometry::targetRect(page, Rect(1.5, 0.5, 0.1, 0.1)), page))
      << "wholly off the page";
}

}  // namespace
}  // namespace zelvora
