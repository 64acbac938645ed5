#include "Platform/UI/Qt/ViewTreePainter.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Platform/UI/Model/Canvas.hpp"
#include "Platform/UI/Model/VisualEffectView.hpp"
#include "Platform/UI/Qt/CanvasReplay.hpp"
#include "Platform/UI/Qt/LayerPainter.hpp"
#include "Platform/UI/Qt/QtPaintConversions.hpp"

namespace zelvora::ui::qt {

namespace {

// X11 cannot blur what lies behind a window: materials are a flat fill at this alpha, with a thin
// border so that the panel's edge still shows.
constexpr double kMaterialAlpha = 0.85;
constexpr double kMaterialBorder = 0.5;
// Below this a view (with its subviews) is invisible.
constexpr double kInvisibleOpacity = 0.001;

LayerState backingState(const Layer& layer, runtime::Instant now) {
  const auto presented = layer.presentation(now);
  return presented ? *presented : layer.model();
}

// The material fills the view's bounds, rounded as its backing layer rounds them when it masks.
QPainterPath materialOutline(const View& view, const std::optional<LayerState>& backing) {
  LayerState shape;
  shape.bounds = view.bounds();
  if (backing && backing->masksToBounds) {
    shape.cornerRadius = backing->cornerRadius;
    shape.maskedCorners = backing->maskedCorners;
  }
  return roundedOutline(shape);
}

void paintMaterial(QPainter& painter, const VisualEffectView& view, const QPainterPath& outline,
                   const Appearance& windowAppearance) {
  const Appearance appearance = view.appearance ? Appearance{*view.appearance} : windowAppearance;
  const bool dark = view.material == Material::hudWindow || appearance.isDark();
  const Color fill = dark ? Color::gray(0.12, kMaterialAlpha) : Color::gray(0.94, kMaterialAlpha);
  const Color edge = dark ? Color::gray(1, 0.12) : Color::gray(0, 0.12);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillPath(outline, toQColor(fill));
  // The edge lies inside the outline, as a layer border does.
  painter.setClipPath(outline, Qt::IntersectClip);
  QPen pen(toQColor(edge));
  pen.setWidthF(kMaterialBorder * 2);
  painter.strokePath(outline, pen);
  painter.restore();
}

// One view's place, from its superview's: what the view itself shows under, and what its
// subviews inherit.
struct Step {
  ViewPlacement own;
  ViewPlacement forSubviews;
  std::optional<LayerState> backing;
  QTransform base;  // viewToWidget alone
};

Step step(const View& view, const ViewPlacement& inherited, double contentHeight, runtime::Instant now) {
  Step result;
  result.own = inherited;
  result.base = viewToWidget(view, contentHeight);
  if (view.layer()) result.backing = backingState(*view.layer(), now);
  double opacity = std::clamp(view.alphaValue(), 0.0, 1.0);
  QTransform turn;
  if (result.backing) {
    opacity *= std::clamp(result.backing->opacity, 0.0, 1.0);
    turn = layerTransformAboutPosition(*result.backing);
  }
  result.own.opacity = inherited.opacity * opacity;
  result.own.visible = inherited.visible && !view.isHidden() && !(result.backing && result.backing->isHidden) &&
                       result.own.opacity >= kInvisibleOpacity;
  result.own.toWidget = turn * result.base * inherited.effect;
  bool invertible = false;
  const QTransform fromWidget = result.base.inverted(&invertible);
  result.own.effect = invertible ? fromWidget * result.own.toWidget : inherited.effect;

  result.forSubviews = result.own;
  if (result.backing && result.backing->masksToBounds) {
    const LayerState& mask = *result.backing;
    const QPainterPath outline = result.own.toWidget.map(layerPlacement(mask).map(roundedOutline(mask)));
    result.forSubviews.clip = inherited.clip ? inherited.clip->intersected(outline) : outline;
  }
  if (!invertible) result.forSubviews.visible = false;
  return result;
}

// Whether what `view` paints stays inside `clip` without clipping (setting a clip path is far
// dearer than this check): its bounds, its backing layer with its shadow, no drawing of its own,
// and nothing of its layer tree that could hang out unmasked.
bool staysInside(const QPainterPath& clip, const View& view, const Step& placed, const Canvas& drawing) {
  if (!drawing.operations().empty()) return false;
  QRectF extent(view.bounds().minX(), view.bounds().minY(), view.bounds().width(), view.bounds().height());
  if (placed.backing) {
    const LayerState& state = *placed.backing;
    const Layer& root = *view.layer();
    // Unmasked, sublayers, contents placed by gravity and shape paths may all reach past the bounds.
    const bool mayHangOut = !root.sublayers().empty() || root.contents || root.surface ||
                            dynamic_cast<const ShapeLayer*>(&root) != nullptr;
    if (!state.masksToBounds && mayHangOut) return false;
    QRectF layer = layerPlacement(state).mapRect(
        QRectF(state.bounds.minX(), state.bounds.minY(), state.bounds.width(), state.bounds.height()));
    if (state.shadowColor && state.shadowOpacity > 0) {
      if (root.shadowPath) layer |= layerPlacement(state).mapRect(toQPainterPath(*root.shadowPath).boundingRect());
      const double reach =
          state.shadowRadius + std::max(std::abs(state.shadowOffset.width), std::abs(state.shadowOffset.height));
      layer.adjust(-reach, -reach, reach, reach);
    }
    extent = extent.united(layer);
  }
  return clip.contains(placed.own.toWidget.mapRect(extent));
}

struct Walk {
  QPainter& painter;
  const ViewPaintContext& context;
  PaintPass pass;
  bool passedEmbed = false;  // the first embed (and its subviews) lies behind us
  bool stopped = false;      // the below pass reached the first embed

  bool painting() const { return pass != PaintPass::aboveEmbeds || passedEmbed; }

  void visit(View& view, const ViewPlacement& inherited) {
    if (stopped) return;
    const Step placed = step(view, inherited, context.contentHeight, context.now);
    if (!placed.own.visible) return;
    if (pass != PaintPass::all && context.isEmbedded && context.isEmbedded(view)) {
      // The child widget shows this view; nothing of it is painted.
      if (pass == PaintPass::belowEmbeds) stopped = true;
      passedEmbed = true;
      return;
    }
    if (painting()) paintOwn(view, placed);
    for (const auto& subview : view.subviews()) visit(*subview, placed.forSubviews);
  }

  void paintOwn(View& view, const Step& placed) {
    Canvas canvas;
    view.draw(canvas);
    painter.save();
    painter.setOpacity(placed.own.opacity);
    if (placed.own.clip && !staysInside(*placed.own.clip, view, placed, canvas)) {
      painter.setWorldTransform(QTransform());
      painter.setClipPath(*placed.own.clip, Qt::IntersectClip);
    }
    painter.setWorldTransform(placed.own.toWidget);
    if (const auto* material = dynamic_cast<const VisualEffectView*>(&view)) {
      paintMaterial(painter, *material, materialOutline(view, placed.backing), context.appearance);
    }
    if (const QImage* snapshot = context.snapshotOf ? context.snapshotOf(view) : nullptr) {
      paintUpright(painter, view.bounds(), [&](const QRectF& target) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, *snapshot);
      });
    }
    replayCanvas(painter, canvas);
    if (view.layer()) LayerPainter(context.now).paintBacking(painter, *view.layer(), *placed.backing);
    painter.restore();
  }
};

}  // namespace

QTransform viewToWidget(const View& view, double contentHeight) {
  const Point origin = view.convertTo({0, 0}, nullptr);
  const Point xUnit = view.convertTo({1, 0}, nullptr);
  const Point yUnit = view.convertTo({0, 1}, nullptr);
  auto flip = [contentHeight](Point p) { return QPointF(p.x, contentHeight - p.y); };
  const QPointF o = flip(origin);
  const QPointF x = flip(xUnit) - o;
  const QPointF y = flip(yUnit) - o;
  return QTransform(x.x(), x.y(), y.x(), y.y(), o.x(), o.y());
}

void paintViewTree(QPainter& painter, View& root, const ViewPaintContext& context, PaintPass pass) {
  Walk walk{painter, context, pass};
  walk.visit(root, ViewPlacement{});
}

ViewPlacement placementOf(const View& view, double contentHeight, runtime::Instant now) {
  std::vector<const View*> chain;
  for (const View* up = &view; up; up = up->superview().get()) chain.push_back(up);
  ViewPlacement placement;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const Step placed = step(**it, placement, contentHeight, now);
    placement = *it == &view ? placed.own : placed.forSubviews;
  }
  return placement;
}

}  // namespace zelvora::ui::qt
