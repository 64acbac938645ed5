// LayerPainter: paints a layer tree at a time `now` on a QPainter set to the hosting view's
// coordinates: for each layer its shadow, background (rounded by its corner radius and masked
// corners), contents (cropped by contentsRect, placed by gravity), gradient or shape, border, then
// its sublayers with opacity and transform, clipped when it masks to bounds. It reads the
// presentation values (the model values until the layer has been shown) and decides nothing.
// Shadows are drawn as a few soft offset fills inside the window; no blur is cached. GUI thread.
#pragma once

#include <QPainter>

#include "Platform/Runtime/Clocks.hpp"
#include "Platform/UI/Model/Layer.hpp"

namespace zelvora::ui::qt {

class LayerPainter {
 public:
  explicit LayerPainter(runtime::Instant now) : now_(now) {}

  // Paints `root` and its sublayers; the painter's coordinates are those of the root's superlayer
  // (the hosting view's bounds).
  void paint(QPainter& painter, const Layer& root) const;
  // Paints a view's backing layer whose opacity and transform the view tree painter already
  // applied to the view as a whole (the painter is in the view's coordinates, transform included).
  void paintBacking(QPainter& painter, const Layer& root, const LayerState& state) const;

 private:
  void paintLayer(QPainter& painter, const Layer& layer) const;
  void paintSublayers(QPainter& painter, const Layer& layer, const LayerState& state) const;
  void paintOwnContent(QPainter& painter, const Layer& layer, const LayerState& state) const;

  runtime::Instant now_;
};

// The outline of a layer's bounds with its masked corners rounded.
QPainterPath roundedOutline(const LayerState& state);
// From a layer's bounds to its superlayer's (or hosting view's) coordinates, leaving out its
// transform: its anchor lands on its position.
QTransform layerPlacement(const LayerState& state);
// A layer's transform (its 2-D part) turned about its position, in its superlayer's coordinates.
QTransform layerTransformAboutPosition(const LayerState& state);

}  // namespace zelvora::ui::qt
