#include "Platform/UI/Qt/CanvasReplay.hpp"

#include <QPen>
#include <variant>

#include "Platform/UI/Qt/QtPaintConversions.hpp"

namespace zelvora::ui::qt {

namespace {

QRectF toQRectF(const Rect& rect) { return QRectF(rect.minX(), rect.minY(), rect.width(), rect.height()); }

void stroke(QPainter& painter, const StrokeOp& op) {
  QPen pen(toQColor(op.color));
  pen.setWidthF(op.lineWidth);
  if (!op.dash.empty() && op.lineWidth > 0) {
    // Qt measures dashes in pen widths; the model in points.
    QList<qreal> pattern;
    for (const double length : op.dash) pattern.push_back(length / op.lineWidth);
    if (pattern.size() % 2 != 0) pattern.append(pattern);
    pen.setDashPattern(pattern);
  }
  painter.strokePath(toQPainterPath(op.path), pen);
}

void text(QPainter& painter, const TextOp& op) {
  const QFont font = toQFont(op.font);
  const QFontMetricsF metrics(font);
  const QString string = QString::fromUtf8(op.text.data(), static_cast<qsizetype>(op.text.size()));
  const Rect box{op.origin.x, op.origin.y, metrics.horizontalAdvance(string), metrics.height()};
  paintUpright(painter, box, [&](const QRectF& target) {
    painter.setFont(font);
    painter.setPen(toQColor(op.color));
    painter.drawText(target, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, string);
  });
}

}  // namespace

void paintUpright(QPainter& painter, const Rect& rect, const std::function<void(const QRectF&)>& draw) {
  const QRectF target = toQRectF(rect);
  painter.save();
  const QTransform current = painter.worldTransform();
  if (current.determinant() < 0) {
    // Mirror about the rectangle's middle, so that it stays where it is but its content turns upright.
    const double middle = target.center().y();
    painter.setWorldTransform(QTransform(1, 0, 0, -1, 0, 2 * middle) * current);
  }
  draw(target);
  painter.restore();
}

void drawImage(QPainter& painter, const Image& image, const Rect& target, std::optional<Color> tint) {
  if (image.drawingHandler) {
    Canvas canvas;
    image.drawingHandler(canvas, target);
    replayCanvas(painter, canvas);
    return;
  }
  QImage pixels = toQImage(image);
  if (pixels.isNull()) return;
  if (image.isTemplate) pixels = tinted(pixels, toQColor(tint.value_or(Color::black())));
  paintUpright(painter, target, [&](const QRectF& rect) {
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect, pixels);
  });
}

void replayCanvas(QPainter& painter, const Canvas& canvas) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  int depth = 0;
  for (const auto& operation : canvas.operations()) {
    if (const auto* fill = std::get_if<FillOp>(&operation)) {
      painter.fillPath(toQPainterPath(fill->path), toQColor(fill->color));
    } else if (const auto* strokeOp = std::get_if<StrokeOp>(&operation)) {
      stroke(painter, *strokeOp);
    } else if (const auto* textOp = std::get_if<TextOp>(&operation)) {
      text(painter, *textOp);
    } else if (const auto* imageOp = std::get_if<ImageOp>(&operation)) {
      if (imageOp->image) drawImage(painter, *imageOp->image, imageOp->target, imageOp->tint);
    } else if (const auto* clip = std::get_if<ClipOp>(&operation)) {
      painter.setClipPath(toQPainterPath(clip->path), Qt::IntersectClip);
    } else if (const auto* blend = std::get_if<BlendOp>(&operation)) {
      painter.setCompositionMode(blend->mode == BlendMode::sourceAtop ? QPainter::CompositionMode_SourceAtop
                                                                     : QPainter::CompositionMode_SourceOver);
    } else if (std::holds_alternative<SaveOp>(operation)) {
      painter.save();
      ++depth;
    } else if (depth > 0) {
      // A restore without its save is ignored rather than undoing the caller's state.
      painter.restore();
      --depth;
    }
  }
  while (depth-- > 0) painter.restore();
  painter.restore();
}

}  // namespace zelvora::ui::qt
