#include <gtest/gtest.h>

#include "PinUI/Snapping.hpp"

using namespace zelvora;

namespace {

const Rect screen{0, 0, 1440, 875};
using Axis = Snapping::Guide::Axis;

Snapping::Guide horizontal(double y, double lower, double upper) { return {Axis::horizontal, y, {lower, upper}}; }
Snapping::Guide vertical(double x, double lower, double upper) { return {Axis::vertical, x, {lower, upper}}; }

}  // namespace

namespace zelvora {

void PrintTo(const Snapping::Result& result, std::ostream* out) {
  *out << "frame (" << result.frame.minX() << ", " << result.frame.minY() << ") x " << result.snappedX << " y "
       << result.snappedY << " guides";
  for (const auto& g : result.guides) {
    *out << " [" << (g.axis == Snapping::Guide::Axis::vertical ? "v " : "h ") << g.position << ": " << g.range.lower
         << "..." << g.range.upper << "]";
  }
}

}  // namespace zelvora

TEST(Snapping, PullsOntoScreenEdgesAndNeighbours) {
  const Rect pin{500, 400, 200, 100};
  const Rect sideBySide{400, 300, 200, 100};
  struct Case {
    const char* name;
    Rect frame;
    std::vector<Rect> others;
    Snapping::Result expected;
  };
  const std::vector<Case> cases{
      {"5 pt above an overlapped pin goes to 8 pt above it, the guide in the middle of the gap over the overlap",
       {550, 505, 200, 100}, {pin}, {{550, 508, 200, 100}, false, true, {horizontal(504, 550, 700)}}},
      {"hanging 6 pt under a pin goes to 8 pt under it", {450, 294, 200, 100}, {pin},
       {{450, 292, 200, 100}, false, true, {horizontal(396, 500, 650)}}},
      {"8.0 pt from the screen's bottom pulls", {600, 16, 200, 100}, {},
       {{600, 8, 200, 100}, false, true, {horizontal(8, 0, 1440)}}},
      {"8.01 pt does not", {600, 16.01, 200, 100}, {}, {{600, 16.01, 200, 100}, false, false, {}}},
      {"near the screen's top: the guide runs along the frame's top", {600, 770, 200, 100}, {},
       {{600, 767, 200, 100}, false, true, {horizontal(867, 0, 1440)}}},
      {"-3 to the screen's edge and +3 onto a pin: the edge, listed first, wins", {600, 11, 200, 100},
       {{650, -94, 200, 100}}, {{600, 8, 200, 100}, false, true, {horizontal(8, 0, 1440)}}},
      {"beside a pin of the same height, bottom 2 pt off: bottom and top guides across both, no centre guide",
       {604, 302, 200, 100}, {sideBySide},
       {{608, 300, 200, 100}, true, true,
        {vertical(604, 300, 400), horizontal(300, 400, 808), horizontal(400, 400, 808)}}},
      {"a pin 16 pt away still lines up", {616, 302, 200, 100}, {sideBySide},
       {{608, 300, 200, 100}, true, true,
        {vertical(604, 300, 400), horizontal(300, 400, 808), horizontal(400, 400, 808)}}},
      {"a pin 17 pt away gives no candidates", {617, 302, 200, 100}, {sideBySide},
       {{617, 302, 200, 100}, false, false, {}}},
      {"nothing near: unchanged", {600, 400, 200, 100}, {}, {{600, 400, 200, 100}, false, false, {}}},
      {"both axes pull; the x guides come first and are vertical", {5, 11, 200, 100}, {},
       {{8, 8, 200, 100}, true, true, {vertical(8, 0, 875), horizontal(8, 0, 1440)}}},
      {"pulled off the pin it overlapped: the stacking guide shrinks to a point", {4, 405, 200, 100},
       {{-192, 300, 200, 100}}, {{8, 408, 200, 100}, true, true, {vertical(8, 0, 875), horizontal(404, 8, 8)}}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Snapping::snap(c.frame, c.others, screen), c.expected) << c.name;
  }
}

TEST(Snapping, AGuideShowsEveryMatchWithinHalfAPointOfTheChosenPull) {
  // Beside a pin 2 pt off, and two more whose tops would pull 0.4 and 0.6 pt further: only the
  // first of those joins the guides.
  const Rect frame{604, 502, 200, 100};
  const std::vector<Rect> others{{400, 500, 200, 100}, {400, 200, 200, 399.6}, {400, 100, 200, 499.4}};
  const auto result = Snapping::snap(frame, others, screen);
  EXPECT_EQ(result.frame.minY(), 500);
  std::vector<double> horizontals;
  for (const auto& guide : result.guides) {
    if (guide.axis == Axis::horizontal) horizontals.push_back(guide.position);
  }
  EXPECT_EQ(horizontals, (std::vector<double>{500, 600, 599.6})) << "the top at 599.4 is 0.6 pt off";
}
