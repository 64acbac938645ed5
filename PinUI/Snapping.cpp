#include "PinUI/Snapping.hpp"

#include <algorithm>
#include <cmath>

namespace zelvora {

namespace {

// Matches whose offsets differ by less than this show their guides together.
constexpr double kSameOffset = 0.5;

// x and y, width and height swapped: placing below or above becomes placing left or right.
Rect transposed(const Rect& rect) { return {rect.minY(), rect.minX(), rect.height(), rect.width()}; }

std::vector<Rect> transposed(const std::vector<Rect>& rects) {
  std::vector<Rect> result;
  result.reserve(rects.size());
  for (const auto& rect : rects) result.push_back(transposed(rect));
  return result;
}

}  // namespace

Snapping::Guide Snapping::Candidate::guide(const Rect& pulled) const {
  const Rect& o = reference;
  const auto horizontal = [](double position, double lower, double upper) {
    return Guide{Guide::Axis::horizontal, position, {lower, upper}};
  };
  // Stacked frames: the part of the width both share (a point once they no longer overlap).
  const auto overlap = [&](double position) {
    const double lower = std::max(pulled.minX(), o.minX());
    return horizontal(position, lower, std::max(lower, std::min(pulled.maxX(), o.maxX())));
  };
  // Frames side by side: across both.
  const auto across = [&](double position) {
    return horizontal(position, std::min(pulled.minX(), o.minX()), std::max(pulled.maxX(), o.maxX()));
  };
  switch (match) {
    case Match::screenBottom: return horizontal(pulled.minY(), o.minX(), o.maxX());
    case Match::screenTop: return horizontal(pulled.maxY(), o.minX(), o.maxX());
    case Match::above: return overlap(o.maxY() + gap / 2);
    case Match::below: return overlap(o.minY() - gap / 2);
    case Match::bottomEdges: return across(o.minY());
    case Match::topEdges: return across(o.maxY());
    case Match::centres: return across(o.midY());
  }
  return {};
}

std::vector<Snapping::Candidate> Snapping::candidates(const Rect& frame, const std::vector<Rect>& others,
                                                      const Rect& screen) {
  const double height = frame.height();
  std::vector<Candidate> result{
      {screen.minY() + gap, Match::screenBottom, screen},
      {screen.maxY() - gap - height, Match::screenTop, screen},
  };
  for (const auto& o : others) {
    if (frame.minX() < o.maxX() && o.minX() < frame.maxX()) {
      result.push_back({o.maxY() + gap, Match::above, o});
      result.push_back({o.minY() - gap - height, Match::below, o});
      continue;
    }
    const double distance = std::max(o.minX() - frame.maxX(), frame.minX() - o.maxX());
    if (distance >= 0 && distance <= gap + threshold) {
      result.push_back({o.minY(), Match::bottomEdges, o});
      result.push_back({o.maxY() - height, Match::topEdges, o});
      result.push_back({o.midY() - height / 2, Match::centres, o});
    }
  }
  return result;
}

std::optional<Snapping::Choice> Snapping::best(double current, const std::vector<Candidate>& candidates) {
  std::optional<double> offset;
  for (const auto& candidate : candidates) {
    const double d = candidate.value - current;
    if (std::abs(d) > threshold) continue;
    // Ties keep the earlier candidate: the screen's edges come before the pins.
    if (!offset || std::abs(d) < std::abs(*offset)) offset = d;
  }
  if (!offset) return std::nullopt;
  Choice choice{*offset, {}};
  bool anyEdge = false;
  for (const auto& candidate : candidates) {
    const double d = candidate.value - current;
    if (std::abs(d) > threshold || std::abs(d - *offset) >= kSameOffset) continue;
    choice.matches.push_back(candidate);
    anyEdge = anyEdge || !candidate.isCenter();
  }
  // Edges win over centres for the guides.
  if (anyEdge) std::erase_if(choice.matches, [](const Candidate& c) { return c.isCenter(); });
  return choice;
}

Snapping::Result Snapping::snap(const Rect& frame, const std::vector<Rect>& others, const Rect& screen) {
  const Rect flippedFrame = transposed(frame);
  // The x pass: the frame's left edge is the transposed frame's lower edge.
  const auto x = best(flippedFrame.minY(), candidates(flippedFrame, transposed(others), transposed(screen)));
  const auto y = best(frame.minY(), candidates(frame, others, screen));

  Result result;
  result.frame = frame.offsetBy(x ? x->offset : 0, y ? y->offset : 0);
  result.snappedX = x.has_value();
  result.snappedY = y.has_value();
  if (x) {
    const Rect pulled = transposed(result.frame);
    for (const auto& match : x->matches) {
      auto guide = match.guide(pulled);
      guide.axis = Guide::Axis::vertical;
      result.guides.push_back(guide);
    }
  }
  if (y) {
    for (const auto& match : y->matches) result.guides.push_back(match.guide(result.frame));
  }
  return result;
}

}  // namespace zelvora
