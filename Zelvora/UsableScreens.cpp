#include "Zelvora/UsableScreens.hpp"

#include <algorithm>

#include "PinCore/Geometry.hpp"
#include "PinUI/ScreenPlacement.hpp"

namespace zelvora {

namespace {

bool claimedByStage(const ui::Screen& screen, const OwnVirtualDisplays& own) {
  return screen.displayNumber && own.isOwnVirtualDisplay && own.isOwnVirtualDisplay(*screen.displayNumber);
}

}  // namespace

bool isOwnVirtualScreen(const ui::Screen& screen, const OwnVirtualDisplays& own) {
  if (!screen.displayNumber) return false;
  if (claimedByStage(screen, own)) return true;
  if (!own.displayBounds) return false;
  const Rect bounds = own.displayBounds(*screen.displayNumber);
  return std::ranges::any_of(own.stageRects, [&](const Rect& stage) {
    return Geometry::nearlyEqual(bounds, stage, kStageRectTolerance);
  });
}

std::vector<ui::Screen> usableScreens(const std::vector<ui::Screen>& screens, const OwnVirtualDisplays& own) {
  std::vector<ui::Screen> usable;
  for (const auto& screen : screens) {
    if (!isOwnVirtualScreen(screen, own)) usable.push_back(screen);
  }
  return usable;
}

std::vector<Rect> usableScreenVisibleFrames(const std::vector<ui::Screen>& screens, const OwnVirtualDisplays& own) {
  std::vector<ScreenPlacement::ScreenDescriptor> described;
  described.reserve(screens.size());
  for (const auto& screen : screens) described.push_back({screen.visibleFrame, isOwnVirtualScreen(screen, own)});
  return ScreenPlacement::usableVisibleFrames(described);
}

std::vector<Rect> ownVirtualDisplayBounds(const std::vector<ui::Screen>& screens, const OwnVirtualDisplays& own) {
  std::vector<Rect> bounds;
  for (const auto& screen : screens) {
    if (claimedByStage(screen, own)) bounds.push_back(own.displayBounds(*screen.displayNumber));
  }
  return bounds;
}

}  // namespace zelvora
