#include "PinEngine/TargetGeometry.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace zelvora {
namespace {

const Rect kWindow(100, 200, 800, 600);

ElementFingerprint fingerprint() {
  ElementFingerprint element;
  element.role = "AXGroup";
  element.frameInWindow = Rect(0, 0, 10, 10);
  return element;
}

TEST(TargetGeometry, TargetRectFollowsEachKindOfTarget) {
  struct Case {
    std::string name;
    TargetSpec target;
    std::optional<Rect> elementFrame;
    Rect window;
    std::optional<Rect> expected;
  };
  const TextAnchor anchor{"Inbox", Rect(10, 100, 80, 16)};
  const std::vector<Case> cases = {
      {"window anywhere on screen", TargetSpec::window(), std::nullopt, Rect(-300, 40, 800, 600), Rect(0, 0, 800, 600)},
      {"element rounded outwards", TargetSpec::element(fingerprint()), Rect(100.4, 200.6, 50.2, 20), kWindow,
       Rect(0, 0, 51, 21)},
      {"element not found", TargetSpec::element(fingerprint()), std::nullopt, kWindow, std::nullopt},
      {"element wholly outside", TargetSpec::element(fingerprint()), Rect(1000, 200, 50, 20), kWindow, std::nullopt},
      {"element overlapping by half a point", TargetSpec::element(fingerprint()), Rect(899.5, 300, 50, 20), kWindow,
       Rect(799, 100, 1, 20)},
      {"anchored region keeps its offset", TargetSpec::anchoredRegion(fingerprint(), Rect(5, -10, 200, 100)),
       Rect(150, 260, 40, 10), kWindow, Rect(55, 50, 200, 100)},
      {"anchored region of a too narrow element", TargetSpec::anchoredRegion(fingerprint(), Rect(0, 0, 300, 300)),
       Rect(150, 260, 0.5, 10), kWindow, std::nullopt},
      {"anchored region without its element", TargetSpec::anchoredRegion(fingerprint(), Rect(0, 0, 300, 300)),
       std::nullopt, kWindow, std::nullopt},
      {"fixed region clipped at the right edge", TargetSpec::fixedRegion(Rect(700, 10, 200, 50)), std::nullopt, kWindow,
       Rect(700, 10, 100, 50)},
      {"text anchor not located", TargetSpec::textAnchored(anchor, Rect(700, 100, 200, 50)), std::nullopt, kWindow,
       Rect(700, 100, 100, 50)},
      {"text anchor moved 30 points down", TargetSpec::textAnchored(anchor, Rect(0, 120, 300, 200)),
       Rect(110, 330, 80, 16), kWindow, Rect(0, 150, 300, 200)},
      {"text anchor moved out of the window", TargetSpec::textAnchored(anchor, Rect(0, 120, 300, 200)),
       Rect(110, 1000, 80, 16), kWindow, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TargetGeometry::targetRect(c.target, c.elementFrame, c.window), c.expected);
  }
}

TEST(TargetGeometry, CropRectAllowsOnePointOfTolerance) {
  const Rect region(100, 100, 400, 300);
  EXPECT_EQ(TargetGeometry::cropRect(Rect(150, 120, 100, 50), region, 2), Rect(100, 40, 200, 100));
  EXPECT_EQ(TargetGeometry::cropRect(Rect(99.2, 120, 100, 50), region, 1), Rect(0, 20, 100, 50));
  EXPECT_EQ(TargetGeometry::cropRect(Rect(150.25, 120, 100, 50), region, 2), Rect(100, 40, 201, 100));
  const std::vector<Rect> outside = {Rect(98.5, 120, 100, 50), Rect(150, 98.5, 100, 50), Rect(401.5, 120, 100, 50),
                                     Rect(150, 351.5, 100, 50)};
  for (const Rect& target : outside) {
    EXPECT_FALSE(TargetGeometry::cropRect(target, region, 2).has_value());
  }
  EXPECT_TRUE(TargetGeometry::cropRect(Rect(401, 351, 100, 50), region, 2).has_value());
}

TEST(TargetGeometry, NeedsRecaptureWhenTheTargetNearsTheEdgeOrShrinksFar) {
  const Size window{2000, 1500};
  const Rect target(500, 500, 200, 100);
  const Rect ideal(404, 404, 392, 292);
  EXPECT_FALSE(TargetGeometry::needsRecapture(target, ideal, window));
  EXPECT_FALSE(TargetGeometry::needsRecapture(target.offsetBy(40, 0), ideal, window));
  EXPECT_FALSE(TargetGeometry::needsRecapture(target.offsetBy(0, -40), ideal, window));
  EXPECT_TRUE(TargetGeometry::needsRecapture(target.offsetBy(60, 0), ideal, window));
  EXPECT_TRUE(TargetGeometry::needsRecapture(target.offsetBy(0, 60), ideal, window));
  EXPECT_FALSE(TargetGeometry::needsRecapture(Rect(500, 500, 104, 100), ideal, window));
  EXPECT_TRUE(TargetGeometry::needsRecapture(Rect(500, 500, 103, 100), ideal, window));
  EXPECT_TRUE(TargetGeometry::needsRecapture(Rect(500, 500, 200, 3), ideal, window));
  // At the window's corner the needed area is clipped, so the clipped capture still fits.
  EXPECT_FALSE(TargetGeometry::needsRecapture(Rect(0, 0, 100, 100), Rect(0, 0, 196, 196), window));
}

}  // namespace
}  // namespace zelvora
