#include "PinUI/PinListSplitLayout.hpp"

#include <algorithm>
#include <cmath>

#include "PinUI/PinMasterDetailSplit.hpp"

namespace zelvora {
namespace {

// The width both panes share beside the divider.
double sharedWidth(double width, double dividerThickness) { return std::max(width - dividerThickness, 0.0); }

}  // namespace

PinListSplitLayout::PinListSplitLayout() : preferredListWidth_(PinMasterDetailSplit::idealListWidth) {}

std::optional<PinListSplitLayout::Frames> PinListSplitLayout::apply(double width, double height, double dividerThickness) {
  if (!(width > 0)) return std::nullopt;
  const double shared = sharedWidth(width, dividerThickness);
  double list = 0;
  if (shared < PinMasterDetailSplit::compactMinListWidth) {
    list = std::floor(shared * 0.5);
  } else {
    const auto bounds = PinMasterDetailSplit::listWidthBounds(width, dividerThickness);
    list = std::min(bounds.upper, std::max(preferredListWidth_, bounds.lower));
    didApplyInitialLayout_ = true;
  }
  lastSplitWidth_ = width;
  const double detail = std::max(shared - list, 0.0);
  return Frames{{0, 0, list, height}, {dividerThickness + list, 0, detail, height}};
}

PinListSplitLayout::DividerLimits PinListSplitLayout::dividerLimits(double width, double dividerThickness) {
  const double shared = sharedWidth(width, dividerThickness);
  if (shared < PinMasterDetailSplit::compactMinListWidth) return {0, shared};
  const auto bounds = PinMasterDetailSplit::listWidthBounds(width, dividerThickness);
  return {bounds.lower, bounds.upper};
}

bool PinListSplitLayout::recordDividerDrag(double width, double dividerThickness, double listWidth) {
  if (!didApplyInitialLayout_) return false;
  // A split that changed its width was resized; only the divider moved otherwise.
  if (!(std::abs(width - lastSplitWidth_) < 0.5)) return false;
  if (sharedWidth(width, dividerThickness) < PinMasterDetailSplit::minListWidth + PinMasterDetailSplit::minDetailWidth) {
    return false;
  }
  const auto bounds = PinMasterDetailSplit::listWidthBounds(width, dividerThickness);
  if (!(listWidth >= bounds.lower - 0.5 && listWidth <= bounds.upper + 0.5)) return false;
  preferredListWidth_ = listWidth;
  return true;
}

}  // namespace zelvora
