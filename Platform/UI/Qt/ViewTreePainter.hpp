// ViewTreePainter: paints a window's views on its host widget: each visible view's own drawing,
// its material stand-in and its layer tree, then its subviews, in the widget's y-down pixels. A
// view's backing layer is the view's own: its opacity, transform and hidden flag apply to the view
// and all its subviews, and when it masks to bounds its outline clips the subviews.
// Views that host a real child widget (embeds) split the painting in two passes: what lies below
// the first embed in painting order is painted by the host, what lies above it by a transparent
// overlay stacked over the child widgets. An embed that shows a snapshot instead (under a scale)
// is painted like any other view. GUI thread.
#pragma once

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <functional>
#include <optional>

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
  // True for a view whose child widget shows it live (nothing of it is painted).
  std::function<bool(const View&)> isEmbedded;
  // The picture an embedded view shows while its widget cannot (under a scale); none otherwise.
  std::function<const QImage*(const View&)> snapshotOf;
};

void paintViewTree(QPainter& painter, View& root, const ViewPaintContext& context, PaintPass pass);

// The affine map from `view`'s coordinates to the host widget's pixels, by the views' frames
// alone (no layer transforms).
QTransform viewToWidget(const View& view, double contentHeight);

// Where a view shows in the host widget once its ancestors' backing layers are applied.
struct ViewPlacement {
  bool visible = true;
  // From the view's coordinates to the widget's pixels, the layer transforms of the view and its
  // ancestors included.
  QTransform toWidget;
  // Those layer transforms alone, in the widget's pixels: a pure translation when nothing scales.
  QTransform effect;
  // Alpha and layer opacity of the view and its ancestors, multiplied.
  double opacity = 1;
  // The outlines of the ancestors that mask to bounds, intersected, in widget pixels; none when no
  // ancestor masks.
  std::optional<QPainterPath> clip;
};

ViewPlacement placementOf(const View& view, double contentHeight, runtime::Instant now);

}  // namespace zelvora::ui::qt
