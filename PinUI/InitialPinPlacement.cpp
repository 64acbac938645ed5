#include "PinUI/InitialPinPlacement.hpp"

#include <algorithm>

namespace zelvora {

Rect InitialPinPlacement::chooseVisibleFrame(const std::vector<Screen>& screens, Point pointer,
                                             std::optional<Rect> fallbackVisibleFrame) {
  for (const auto& screen : screens) {
    if (screen.frame.contains(pointer)) return screen.visibleFrame;
  }
  if (!screens.empty()) return screens.front().visibleFrame;
  if (fallbackVisibleFrame) return *fallbackVisibleFrame;
  return fallbackArea;
}

Point InitialPinPlacement::origin(Size size, const std::vector<Screen>& screens, Point pointer,
                                  std::optional<Rect> fallbackVisibleFrame, const std::vector<Rect>& pinFrames) {
  const auto visible = chooseVisibleFrame(screens, pointer, fallbackVisibleFrame);
  const double topPosition = visible.maxY() - edgeMargin - topAllowance;
  // The column: pins whose right edge lies right of the margin (with its tolerance); only the right
  // edge is tested.
  const double columnEdge = visible.maxX() - (edgeMargin + columnTolerance);
  std::optional<double> lowestBottom;
  for (const auto& frame : pinFrames) {
    if (frame.maxX() > columnEdge) lowestBottom = lowestBottom ? std::min(*lowestBottom, frame.minY()) : frame.minY();
  }
  double top = lowestBottom ? *lowestBottom - topAllowance - stackingGap : topPosition;
  if (top - size.height < visible.minY()) top = topPosition;
  return {visible.maxX() - edgeMargin - size.width, top};
}

}  // namespace zelvora
