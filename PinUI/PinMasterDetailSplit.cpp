#include "PinUI/PinMasterDetailSplit.hpp"

#include <algorithm>

namespace zelvora {

PinMasterDetailSplit::Bounds PinMasterDetailSplit::listWidthBounds(double totalWidth, double dividerThickness) {
  const double difference = totalWidth - dividerThickness;
  const double available = difference > 0 ? difference : 0;  // also when either width is no number
  if (available >= minListWidth + minDetailWidth) {
    const double lower = minListWidth;
    return {lower, std::max(lower, std::min(available - minDetailWidth, maxListWidth))};
  }
  const double lower = std::min(std::max(compactMinListWidth, available - minDetailWidth), minListWidth);
  return {lower, std::max(lower, std::min(available - compactMinDetailWidth, maxListWidth))};
}

}  // namespace zelvora
