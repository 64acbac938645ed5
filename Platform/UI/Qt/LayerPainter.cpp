#include "Platform/UI/Qt/LayerPainter.hpp"

#include <QBrush>
#include <QLinearGradient>
#include <QPen>
#include <algorithm>

#include "Platform/UI/Qt/CanvasReplay.hpp"
#include "Platform/UI/Qt/QtPaintConversions.hpp"

namespace zelvora::ui::qt {

namespace {

// Below this a layer is invisible and its subtree is skipped.
constexpr double kInvisibleOpacity = 0.001;
// The soft edge of a layer shadow: this many fills, each grown by a share of the radius.
constexpr int kShadowSteps = 4;

QTransform toQTransform(const Transform3D& t) {
  return QTransform(t.m[0][0], t.m[0][1], t.m[1][0], t.m[1][1], t.m[3][0], t.m[3][1]);
}

// Where contents of `size` land inside `bounds` under `gravity`.
Rect placeContents(ContentsGravity gravity, const Rect& bounds, Size size) {
  if (size.width <= 0 || size.height <= 0) return bounds;
  switch (gravity) {
    case ContentsGravity::resize: return bounds;
    case ContentsGravity::resizeAspect:
    case ContentsGravity::resizeAspectFill: {
      const double sx = bounds.width() / size.width;
      const double sy = bounds.height() / size.height;
      const double s = gravity == ContentsGravity::resizeAspect ? std::min(sx, sy) : std::max(sx, sy);
      const double w = size.width * s;
      const double h = size.height * s;
      return {bounds.midX() - w / 2, bounds.midY() - h / 2, w, h};
    }
    case ContentsGravity::center:
      return {bounds.midX() - size.width / 2, bounds.midY() - size.height / 2, size.width, size.height};
    case ContentsGravity::topLeft:
      return {bounds.minX(), bounds.maxY() - size.height, size.width, size.height};
  }
  return bounds;
}

// The part of the contents that `contentsRect` (unit coordinates, top-left origin) shows; none
// when it shows nothing.
std::optional<Image> croppedContents(const Image& image, const Rect& unit) {
  if (unit == Rect{0, 0, 1, 1} || image.drawingHandler) return image;
  const Rect pixels{unit.minX() * image.pixelWidth, unit.minY() * image.pixelHeight, unit.width() * image.pixelWidth,
                    unit.height() * image.pixelHeight};
  return image.cropped(pixels);
}

// The line a gradient layer's colours run along, in its bounds; no stops yet.
QLinearGradient gradientLine(const GradientLayer& gradient, const LayerState& state) {
  const Rect& b = state.bounds;
  return QLinearGradient(b.minX() + gradient.startPoint.x * b.width(), b.minY() + gradient.startPoint.y * b.height(),
                         b.minX() + gradient.endPoint.x * b.width(), b.minY() + gradient.endPoint.y * b.height());
}

// What a shadow is cast with: its colour, except that a gradient layer with neither a shadow path
// nor a background casts it from what it draws, so its transparent stops cast none.
QBrush shadowBrush(const Layer& layer, const LayerState& state, const QColor& color) {
  const auto* gradient = dynamic_cast<const GradientLayer*>(&layer);
  if (!gradient || gradient->stops.empty() || layer.shadowPath || state.backgroundColor) return color;
  QLinearGradient cast = gradientLine(*gradient, state);
  for (const auto& stop : gradient->stops) {
    QColor shade = color;
    shade.setAlphaF(static_cast<float>(color.alphaF() * std::clamp(stop.color.alpha, 0.0, 1.0)));
    cast.setColorAt(std::clamp(stop.location, 0.0, 1.0), shade);
  }
  return cast;
}

void paintShadow(QPainter& painter, const Layer& layer, const LayerState& state, const QPainterPath& outline) {
  if (!state.shadowColor || state.shadowOpacity <= 0) return;
  const QPainterPath shape = layer.shadowPath ? toQPainterPath(*layer.shadowPath) : outline;
  QColor color = toQColor(*state.shadowColor);
  color.setAlphaF(static_cast<float>(color.alphaF() * state.shadowOpacity / kShadowSteps));
  const QBrush brush = shadowBrush(layer, state, color);
  painter.save();
  painter.translate(state.shadowOffset.width, state.shadowOffset.height);
  for (int step = kShadowSteps; step >= 1; --step) {
    const double grow = state.shadowRadius * step / kShadowSteps;
    QPainterPathStroker stroker;
    stroker.setWidth(2 * grow);
    stroker.setJoinStyle(Qt::RoundJoin);
    painter.fillPath(shape.united(stroker.createStroke(shape)), brush);
  }
  painter.restore();
}

void paintGradient(QPainter& painter, const GradientLayer& gradient, const LayerState& state,
                   const QPainterPath& outline) {
  if (gradient.stops.empty()) return;
  QLinearGradient fill = gradientLine(gradient, state);
  for (const auto& stop : gradient.stops) fill.setColorAt(std::clamp(stop.location, 0.0, 1.0), toQColor(stop.color));
  painter.fillPath(outline, fill);
}

void paintShape(QPainter& painter, const ShapeLayer& shape) {
  const QPainterPath path = toQPainterPath(shape.path);
  if (shape.fillColor) painter.fillPath(path, toQColor(*shape.fillColor));
  if (shape.strokeColor && shape.lineWidth > 0) {
    Canvas canvas;
    canvas.stroke(shape.path, *shape.strokeColor, shape.lineWidth, shape.lineDashPattern);
    replayCanvas(painter, canvas);
  }
}

// A live frame: its bytes are already Qt's premultiplied 32-bit layout, so they are shown in place.
void paintSurface(QPainter& painter, const PixelImage& surface, const Layer& layer, const LayerState& state,
                  const QPainterPath& outline) {
  const QImage frame(surface.bytes().data(), static_cast<int>(surface.width()), static_cast<int>(surface.height()),
                     static_cast<qsizetype>(surface.bytesPerRow()), QImage::Format_ARGB32_Premultiplied);
  const Rect& unit = layer.contentsRect;
  const QRect source(static_cast<int>(unit.minX() * frame.width()), static_cast<int>(unit.minY() * frame.height()),
                     static_cast<int>(unit.width() * frame.width()), static_cast<int>(unit.height() * frame.height()));
  if (source.isEmpty()) return;
  const Rect target =
      placeContents(layer.contentsGravity, state.bounds, Size{double(source.width()), double(source.height())});
  painter.save();
  if (state.masksToBounds) painter.setClipPath(outline, Qt::IntersectClip);
  paintUpright(painter, target, [&](const QRectF& rect) {
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect, frame, source);
  });
  painter.restore();
}

}  // namespace

QPainterPath roundedOutline(const LayerState& state) {
  const Rect& b = state.bounds;
  const double r = std::clamp(state.cornerRadius, 0.0, std::min(b.width(), b.height()) / 2);
  QPainterPath path;
  if (r <= 0) {
    path.addRect(QRectF(b.minX(), b.minY(), b.width(), b.height()));
    return path;
  }
  // Corners by the layer's own axes: min-y is the bottom in a y-up layer, as the mask names them.
  auto radius = [&](unsigned corner) { return (state.maskedCorners & corner) ? r : 0.0; };
  const double minXMinY = radius(CornerMask::minXMinY);
  const double maxXMinY = radius(CornerMask::maxXMinY);
  const double maxXMaxY = radius(CornerMask::maxXMaxY);
  const double minXMaxY = radius(CornerMask::minXMaxY);
  // A circular corner is a quarter circle (a round layer is a circle); a continuous one eases
  // into its edges.
  const bool circular = state.cornerCurve == CornerCurve::circular;
  const auto turn = [&](QPointF corner, QPointF end) {
    if (!circular) {
      path.quadTo(corner, end);
      return;
    }
    // How far along the tangents a cubic curve's handles reach, per radius, to draw a quarter circle.
    constexpr double kQuarterCircleHandle = 0.5522847498307936;
    const QPointF start = path.currentPosition();
    path.cubicTo(start + (corner - start) * kQuarterCircleHandle, end + (corner - end) * kQuarterCircleHandle, end);
  };
  path.moveTo(b.minX() + minXMinY, b.minY());
  path.lineTo(b.maxX() - maxXMinY, b.minY());
  if (maxXMinY > 0) turn({b.maxX(), b.minY()}, {b.maxX(), b.minY() + maxXMinY});
  path.lineTo(b.maxX(), b.maxY() - maxXMaxY);
  if (maxXMaxY > 0) turn({b.maxX(), b.maxY()}, {b.maxX() - maxXMaxY, b.maxY()});
  path.lineTo(b.minX() + minXMaxY, b.maxY());
  if (minXMaxY > 0) turn({b.minX(), b.maxY()}, {b.minX(), b.maxY() - minXMaxY});
  path.lineTo(b.minX(), b.minY() + minXMinY);
  if (minXMinY > 0) turn({b.minX(), b.minY()}, {b.minX() + minXMinY, b.minY()});
  path.closeSubpath();
  return path;
}

void LayerPainter::paint(QPainter& painter, const Layer& root) const {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  paintLayer(painter, root);
  painter.restore();
}

QTransform layerPlacement(const LayerState& state) {
  const Rect& b = state.bounds;
  return QTransform::fromTranslate(state.position.x - b.width() * state.anchorPoint.x - b.minX(),
                                   state.position.y - b.height() * state.anchorPoint.y - b.minY());
}

QTransform layerTransformAboutPosition(const LayerState& state) {
  if (state.transform.isIdentity()) return {};
  return QTransform::fromTranslate(-state.position.x, -state.position.y) * toQTransform(state.transform) *
         QTransform::fromTranslate(state.position.x, state.position.y);
}

void LayerPainter::paintBacking(QPainter& painter, const Layer& root, const LayerState& state) const {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setWorldTransform(layerPlacement(state) * painter.worldTransform());
  paintOwnContent(painter, root, state);
  paintSublayers(painter, root, state);
  painter.restore();
}

void LayerPainter::paintLayer(QPainter& painter, const Layer& layer) const {
  const auto presented = layer.presentation(now_);
  const LayerState& state = presented ? *presented : layer.model();
  if (state.isHidden || state.opacity < kInvisibleOpacity) return;

  painter.save();
  painter.setOpacity(painter.opacity() * std::clamp(state.opacity, 0.0, 1.0));
  // Into the layer's own bounds: its anchor sits at `position`, the transform turns about it.
  painter.setWorldTransform(layerPlacement(state) * layerTransformAboutPosition(state) * painter.worldTransform());
  paintOwnContent(painter, layer, state);
  paintSublayers(painter, layer, state);
  painter.restore();
}

void LayerPainter::paintSublayers(QPainter& painter, const Layer& layer, const LayerState& state) const {
  if (layer.sublayers().empty()) return;
  painter.save();
  if (state.masksToBounds) painter.setClipPath(roundedOutline(state), Qt::IntersectClip);
  if (!state.sublayerTransform.isIdentity()) {
    painter.setWorldTransform(toQTransform(state.sublayerTransform) * painter.worldTransform());
  }
  for (const auto& sublayer : layer.sublayers()) paintLayer(painter, *sublayer);
  painter.restore();
}

void LayerPainter::paintOwnContent(QPainter& painter, const Layer& layer, const LayerState& state) const {
  const QPainterPath outline = roundedOutline(state);
  paintShadow(painter, layer, state, outline);
  if (state.backgroundColor) painter.fillPath(outline, toQColor(*state.backgroundColor));

  if (layer.surface && !layer.surface->isEmpty()) {
    paintSurface(painter, *layer.surface, layer, state, outline);
  } else if (layer.contents) {
    if (auto shown = croppedContents(*layer.contents, layer.contentsRect)) {
      painter.save();
      // Contents never spill past a rounded corner that clips.
      if (state.masksToBounds) painter.setClipPath(outline, Qt::IntersectClip);
      const Rect target = placeContents(layer.contentsGravity, state.bounds, shown->size());
      drawImage(painter, *shown, target, layer.contentsTint);
      painter.restore();
    }
  }
  if (const auto* gradient = dynamic_cast<const GradientLayer*>(&layer)) paintGradient(painter, *gradient, state, outline);
  if (const auto* shape = dynamic_cast<const ShapeLayer*>(&layer)) paintShape(painter, *shape);

  if (state.borderWidth > 0 && state.borderColor) {
    // The border lies inside the bounds, as the layer system draws it: a stroke of twice the width
    // along the outline, clipped to it.
    painter.save();
    painter.setClipPath(outline, Qt::IntersectClip);
    painter.strokePath(outline, QPen(toQColor(*state.borderColor), state.borderWidth * 2));
    painter.restore();
  }
}

}  // namespace zelvora::ui::qt
