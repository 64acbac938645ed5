#include "PinUI/ScreenPlacement.hpp"

#include <algorithm>

namespace zelvora {

namespace {

bool hasArea(const Rect& rect) { return !rect.isNull() && rect.width() > 0 && rect.height() > 0; }

double area(const Rect& rect) { return rect.width() * rect.height(); }

// The overlap of two rectangles as an area; 0 when they do not overlap.
double overlapArea(const Rect& a, const Rect& b) {
  const auto shared = a.intersection(b);
  return hasArea(shared) ? area(shared) : 0;
}

// One axis of clamping: the position of a frame of `length` at `position` within [low, high].
double clampAxis(double position, double length, double low, double high, double gap, bool alignHighWhenTooLong) {
  const double room = high - low;
  if (room >= length + 2 * gap) return std::min(std::max(position, low + gap), high - gap - length);
  if (length <= room) return std::min(std::max(position, low), high - length);
  return alignHighWhenTooLong ? high - length : low;
}

}  // namespace

std::vector<Rect> ScreenPlacement::usableVisibleFrames(const std::vector<ScreenDescriptor>& screens) {
  std::vector<Rect> frames;
  for (const auto& screen : screens) {
    if (!screen.isVirtual && hasArea(screen.visibleFrame)) frames.push_back(screen.visibleFrame);
  }
  return frames;
}

std::vector<Rect> ScreenPlacement::usable(const std::vector<Rect>& screens) {
  std::vector<Rect> kept;
  std::copy_if(screens.begin(), screens.end(), std::back_inserter(kept), hasArea);
  return kept;
}

std::optional<Rect> ScreenPlacement::nearestScreen(const Rect& frame, const std::vector<Rect>& screens) {
  const auto candidates = usable(screens);
  if (candidates.empty()) return std::nullopt;
  const Point centre{frame.midX(), frame.midY()};
  const auto distance = [&](const Rect& screen) {
    const double dx = std::max({screen.minX() - centre.x, 0.0, centre.x - screen.maxX()});
    const double dy = std::max({screen.minY() - centre.y, 0.0, centre.y - screen.maxY()});
    return dx * dx + dy * dy;
  };
  Rect best = candidates.front();
  double bestDistance = distance(best);
  double bestOverlap = overlapArea(frame, best);
  for (std::size_t index = 1; index < candidates.size(); ++index) {
    const auto& screen = candidates[index];
    const double d = distance(screen);
    const double overlap = overlapArea(frame, screen);
    if (d < bestDistance || (d == bestDistance && overlap > bestOverlap)) {
      best = screen;
      bestDistance = d;
      bestOverlap = overlap;
    }
  }
  return best;
}

bool ScreenPlacement::isSufficientlyVisible(const Rect& frame, const std::vector<Rect>& screens) {
  const double frameArea = area(frame);
  if (!(frameArea > 0) || screens.empty()) return false;
  const double minWidth = std::min(frame.width(), minimumVisibleDimension);
  const double minHeight = std::min(frame.height(), minimumVisibleDimension);
  double visible = 0;
  double largestPiece = 0;
  double largestPieceScreenArea = 0;
  bool bigEnoughPiece = false;
  for (const auto& screen : screens) {
    const auto piece = frame.intersection(screen);
    if (!hasArea(piece)) continue;
    const double pieceArea = area(piece);
    visible += pieceArea;
    if (pieceArea > largestPiece) {
      largestPiece = pieceArea;
      largestPieceScreenArea = area(screen);
    }
    if (piece.width() >= minWidth && piece.height() >= minHeight) bigEnoughPiece = true;
  }
  if (!(visible > 0)) return false;
  const double shown = std::min(visible, frameArea);
  if (shown >= frameArea - 1) return true;
  const double denominator = std::min(largestPieceScreenArea, frameArea);
  return denominator > 0 && bigEnoughPiece && shown / denominator >= minimumVisibleRatio;
}

ScreenPlacement::Result ScreenPlacement::ensureVisible(const Rect& frame, const std::vector<Rect>& screens, double gap) {
  const auto candidates = usable(screens);
  if (frame.width() > 0 && frame.height() > 0 && !candidates.empty() && !isSufficientlyVisible(frame, candidates)) {
    const auto target = nearestScreen(frame, candidates);
    const auto moved = clamp(frame, *target, gap);
    return {moved, !(moved == frame)};
  }
  return {frame, false};
}

Rect ScreenPlacement::clamp(const Rect& frame, const Rect& screen, double gap) {
  const double g = gap >= 0 ? gap : 0;
  const double x = clampAxis(frame.minX(), frame.width(), screen.minX(), screen.maxX(), g, false);
  const double y = clampAxis(frame.minY(), frame.height(), screen.minY(), screen.maxY(), g, true);
  return {x, y, frame.width(), frame.height()};
}

}  // namespace zelvora
