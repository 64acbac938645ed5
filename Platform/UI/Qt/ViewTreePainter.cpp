#include "Platform/UI/Qt/ViewTreePainter.hpp"

#include <algorithm>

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

void paintMaterial(QPainter& painter, const VisualEffectView& view, const Appearance& windowAppearance) {
  const Appearance appearance = view.appearance ? Appearance{*view.appearance} : windowAppearance;
  const bool dark = view.material == Material::hudWindow || appearance.isDark();
  const Color fill = dark ? Color::gray(0.12, kMaterialAlpha) : Color::gray(0.94, kMaterialAlpha);
  const Color edge = dark ? Color::gray(1, 0.12) : Color::gray(0, 0.12);
  const Rect& b = view.bounds();
  const QRectF rect(b.minX(), b.minY(), b.width(), b.height());
  painter.fillRect(rect, toQColor(fill));
  QPen pen(toQColor(edge));
  pen.setWidthF(kMaterialBorder);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(rect.adjusted(kMaterialBorder / 2, kMaterialBorder / 2, -kMaterialBorder / 2, -kMaterialBorder / 2));
}

struct Walk {
  QPainter& painter;
  const ViewPaintContext& context;
  PaintPass pass;
  bool passedEmbed = false;  // the first embed (and its subviews) lies behind us
  bool stopped = false;      // the below pass reached the first embed

  bool painting() const { return pass != PaintPass::aboveEmbeds || passedEmbed; }

  void visit(View& view) {
    if (stopped || view.isHiddenOrHasHiddenAncestor() || view.alphaValue() <= 0) return;
    if (pass != PaintPass::all && context.isEmbedded && context.isEmbedded(view)) {
      // The child widget shows this view; nothing of it is painted.
      if (pass == PaintPass::belowEmbeds) stopped = true;
      passedEmbed = true;
      return;
    }
    painter.save();
    painter.setOpacity(painter.opacity() * std::clamp(view.alphaValue(), 0.0, 1.0));
    if (painting()) paintOwn(view);
    for (const auto& subview : view.subviews()) visit(*subview);
    painter.restore();
  }

  void paintOwn(View& view) {
    painter.save();
    painter.setWorldTransform(viewToWidget(view, context.contentHeight));
    if (const auto* material = dynamic_cast<const VisualEffectView*>(&view)) {
      paintMaterial(painter, *material, context.appearance);
    }
    Canvas canvas;
    view.draw(canvas);
    replayCanvas(painter, canvas);
    if (view.layer()) LayerPainter(context.now).paint(painter, *view.layer());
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
  walk.visit(root);
}

}  // namespace zelvora::ui::qt
