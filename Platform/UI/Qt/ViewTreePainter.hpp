// ViewTreePainter: paints a window's views on its host widget: each visible view's own drawing,
// its material stand-in and its layer tree, then its subviews, in the widget's y-down pixels.
// Views that host a real child widget (embeds) split the painting in two passes: what lies below
// the first embed in painting order is painted by the host, what lies above it by a transparent
// overlay stacked over the child widgets. GUI thread.
#pragma once

#include <QPainter>
#include <functional>

#include "Platform/Runtime/Clocks.hpp"
#include "Platform/UI/Model/Appearance.hpp"
#include "Platform/UI/Model/View.hpp"

namespace zelvora::ui::qt {

enum class PaintPass {
  all,          // no embeds
  belowEmbeds,  // up to the first embedded view
  aboveEmbeds,  // after the first embedded view and its subviews
};

struct ViewPaintContext {
  runtime::Instant now;
  double contentHeight = 0;  // of the window's content, to turn y around
  Appearance appearance;
  std::function<bool(const View&)> isEmbedded;
};

void paintViewTree(QPainter& painter, View& root, const ViewPaintContext& context, PaintPass pass);

// The affine map from `view`'s coordinates to the host widget's pixels.
QTransform viewToWidget(const View& view, double contentHeight);

}  // namespace zelvora::ui::qt
