// PinListSplitLayout: the width rules of the Pins page's split between the pin list and the pin's
// detail. The list keeps the width the user last dragged the divider to, held within the bounds of
// PinMasterDetailSplit for the split's current width; the detail takes the rest. A window too
// narrow even for the compact list halves the width between the two. Resizing the split never
// changes the width the user chose; a drag is remembered only in a window wide enough for both
// panes' wide minimums. One instance lives as long as one split is shown. Main actor only.
#pragma once

#include <optional>

#include "Platform/Geometry/Rect.hpp"

namespace zelvora {

class PinListSplitLayout {
 public:
  // The panes' frames in the split's coordinates (origin at the top left).
  struct Frames {
    Rect list;
    Rect detail;
    friend bool operator==(const Frames&, const Frames&) = default;
  };
  // Where the divider may be dragged: the list's least and greatest width.
  struct DividerLimits {
    double minimum;
    double maximum;
    friend bool operator==(const DividerLimits&, const DividerLimits&) = default;
  };

  PinListSplitLayout();

  // The width the user asked for; starts at PinMasterDetailSplit::idealListWidth.
  double preferredListWidth() const { return preferredListWidth_; }
  // Whether a layout wide enough for the compact list has happened; drags count only after one.
  bool didApplyInitialLayout() const { return didApplyInitialLayout_; }

  // Lays the panes out in a split `width` x `height` with a divider `dividerThickness` thick; none
  // for a split without width.
  std::optional<Frames> apply(double width, double height, double dividerThickness);

  static DividerLimits dividerLimits(double width, double dividerThickness);

  // The divider was dragged so that the list is `listWidth` wide in a split `width` wide. Kept as
  // the preferred width when the split kept its width since the last layout, it is wide enough for
  // both wide minimums and the width lies within the bounds (half a point of slack); answers
  // whether it was kept.
  bool recordDividerDrag(double width, double dividerThickness, double listWidth);

 private:
  double preferredListWidth_;
  bool didApplyInitialLayout_ = false;
  double lastSplitWidth_ = 0;
};

}  // namespace zelvora
