#include "Platform/UI/Qt/DeclarativePainter.hpp"

#include <QFontMetricsF>
#include <QPainterPath>
#include <algorithm>

#include "Platform/UI/Model/LayoutEngine.hpp"
#include "Platform/UI/Qt/QtPaintConversions.hpp"

namespace zelvora::ui::qt {

namespace {

constexpr double kBezelRadius = 5;
constexpr double kKeyCapRadius = 3;
constexpr double kFocusRingWidth = 2;
constexpr double kChevronWidth = 7;

QRectF toQRectF(const Rect& rect) { return {rect.origin.x, rect.origin.y, rect.size.width, rect.size.height}; }

QColor resolved(const UiColor& color, const ColorContext& colors) { return toQColor(color.resolved(colors)); }

QColor systemColor(SystemColor color, const ColorContext& colors, double alpha = 1) {
  return resolved(UiColor::system(color).withAlpha(alpha), colors);
}

bool isControl(NodeKind kind) {
  switch (kind) {
    case NodeKind::button:
    case NodeKind::picker:
    case NodeKind::textField:
    case NodeKind::menu:
    case NodeKind::toggle:
      return true;
    default:
      return false;
  }
}

QPainterPath roundedOutline(const QRectF& rect, double radius) {
  QPainterPath path;
  if (radius > 0) {
    path.addRoundedRect(rect, radius, radius);
  } else {
    path.addRect(rect);
  }
  return path;
}

class BodyPainter {
 public:
  BodyPainter(QPainter& painter, const DeclarativePaintContext& context) : painter_(painter), context_(context) {}

  void paint(const LaidOutNode& laid, const std::string* listSelection) {
    const ViewNode& node = *laid.node;
    const NodePresentation shown = context_.presentationOf ? context_.presentationOf(laid.identity) : NodePresentation{};
    if (shown.opacity <= 0) return;
    const QRectF frame = toQRectF(laid.frame);
    painter_.save();
    painter_.translate(shown.offset.x, shown.offset.y);
    if (shown.scale != 1) {
      painter_.translate(frame.center());
      painter_.scale(shown.scale, shown.scale);
      painter_.translate(-frame.center());
    }
    painter_.setOpacity(painter_.opacity() * shown.opacity);
    if (listSelection && !node.id.empty() && node.id == *listSelection) {
      painter_.fillRect(toQRectF(laid.slot), systemColor(SystemColor::controlAccent, context_.colors, 0.22));
    }
    paintBackground(laid, frame, shown);
    const QColor foreground = shown.foreground ? toQColor(*shown.foreground)
                              : node.foreground ? resolved(*node.foreground, context_.colors)
                                                : systemColor(SystemColor::label, context_.colors);
    const bool native = context_.isNative && context_.isNative(laid);
    if (!native) paintContent(laid, foreground);
    if (laid.clipsChildren()) painter_.setClipPath(roundedOutline(frame, node.cornerRadius), Qt::IntersectClip);
    const bool rowsBelow = node.kind == NodeKind::list || node.kind == NodeKind::section;
    const std::string* selection = node.kind == NodeKind::list ? &node.selection : rowsBelow ? listSelection : nullptr;
    for (const auto& child : laid.children) paint(child, selection);
    for (const auto& overlay : laid.overlays) paint(overlay, nullptr);
    painter_.restore();
    if (!context_.focused.empty() && laid.identity == context_.focused && !native) paintFocusRing(laid, shown);
  }

 private:
  void paintBackground(const LaidOutNode& laid, const QRectF& frame, const NodePresentation& shown) {
    const ViewNode& node = *laid.node;
    const QPainterPath outline = roundedOutline(frame, node.cornerRadius);
    std::optional<QColor> fill;
    if (shown.background) fill = toQColor(*shown.background);
    else if (node.background) fill = resolved(*node.background, context_.colors);
    if (fill && node.shadowColor && node.shadowRadius >= 0) {
      // A hard shadow: the outline moved by the offset (y up, so negative is downward).
      painter_.fillPath(outline.translated(node.shadowOffset.width, -node.shadowOffset.height),
                        resolved(*node.shadowColor, context_.colors));
    }
    if (fill) painter_.fillPath(outline, *fill);
    if (node.border && node.borderWidth > 0) {
      const double half = node.borderWidth / 2;
      QPen pen(resolved(*node.border, context_.colors), node.borderWidth);
      painter_.save();
      painter_.setRenderHint(QPainter::Antialiasing);
      painter_.setPen(pen);
      painter_.setBrush(Qt::NoBrush);
      painter_.drawPath(roundedOutline(frame.adjusted(half, half, -half, -half), std::max(0.0, node.cornerRadius - half)));
      painter_.restore();
    }
  }

  void paintContent(const LaidOutNode& laid, const QColor& foreground) {
    const ViewNode& node = *laid.node;
    switch (node.kind) {
      case NodeKind::text:
        drawText(laid, foreground);
        return;
      case NodeKind::image:
        if (node.picture) drawPicture(laid);
        else drawSymbol(laid, foreground);
        return;
      case NodeKind::divider:
        painter_.fillRect(toQRectF(laid.frame), systemColor(SystemColor::label, context_.colors, 0.15));
        return;
      case NodeKind::shape:
        drawShape(laid, foreground);
        return;
      case NodeKind::keyCaps:
        drawKeyCaps(laid, foreground);
        return;
      case NodeKind::section:
        drawText(laid, systemColor(SystemColor::secondaryLabel, context_.colors));
        return;
      case NodeKind::button:
        drawButton(laid, foreground);
        return;
      case NodeKind::menu:
        if (node.buttonStyle != ButtonStyle::borderless) {
          drawBezel(toQRectF(laid.controlFrame), systemColor(SystemColor::controlBackground, context_.colors));
        }
        drawText(laid, foreground);
        if (!node.hidesMenuIndicator) drawChevron(toQRectF(laid.controlFrame), foreground);
        return;
      default:
        return;
    }
  }

  void drawText(const LaidOutNode& laid, const QColor& colour) {
    if (laid.displayText.empty()) return;
    painter_.setFont(declarativeFont(laid));
    painter_.setPen(colour);
    // Measured by the same font metrics; a hair of width more keeps rounding from wrapping again.
    QRectF box = toQRectF(laid.labelFrame).adjusted(0, 0, 1, 0);
    const int flags = Qt::AlignLeft | Qt::AlignTop | (laid.lineCount > 1 ? Qt::TextWordWrap : 0);
    painter_.drawText(box, flags, QString::fromStdString(laid.displayText));
  }

  void drawSymbol(const LaidOutNode& laid, const QColor& tint) {
    if (!context_.symbols) return;
    const ViewNode& node = *laid.node;
    const FontSpec font = textFontOf(node, laid.controlSize);
    const auto image = context_.symbols->image(node.title, SymbolConfiguration{font.size, font.weight.value_or(FontWeight::regular)});
    if (!image || !*image) return;
    QImage pixels = toQImage(**image);
    if (pixels.isNull()) return;
    if ((*image)->isTemplate) {
      pixels = node.paletteSecondary ? paletteTinted(pixels, tint, resolved(*node.paletteSecondary, context_.colors))
                                     : tinted(pixels, tint);
    }
    painter_.save();
    painter_.setRenderHint(QPainter::SmoothPixmapTransform);
    painter_.drawImage(toQRectF(laid.labelFrame), pixels);
    painter_.restore();
  }

  // The picture fitted inside its frame, or covering it and cut to it, centred either way.
  void drawPicture(const LaidOutNode& laid) {
    const ViewNode& node = *laid.node;
    const QImage pixels = toQImage(*node.picture);
    const QRectF frame = toQRectF(laid.contentFrame);
    if (pixels.isNull() || frame.isEmpty()) return;
    const double widthScale = frame.width() / pixels.width();
    const double heightScale = frame.height() / pixels.height();
    const double scale = node.contentMode == ImageContentMode::fill ? std::max(widthScale, heightScale)
                                                                    : std::min(widthScale, heightScale);
    const QSizeF drawn(pixels.width() * scale, pixels.height() * scale);
    const QRectF target(frame.center() - QPointF(drawn.width() / 2, drawn.height() / 2), drawn);
    painter_.save();
    painter_.setClipRect(frame, Qt::IntersectClip);
    painter_.setRenderHint(QPainter::SmoothPixmapTransform);
    painter_.drawImage(target, pixels);
    painter_.restore();
  }

  void drawShape(const LaidOutNode& laid, const QColor& foreground) {
    const ViewNode& node = *laid.node;
    const QRectF area = toQRectF(laid.contentFrame);
    QPainterPath outline;
    switch (node.shapeKind) {
      case ShapeKind::rectangle: outline.addRect(area); break;
      case ShapeKind::roundedRectangle: outline.addRoundedRect(area, node.shapeCornerRadius, node.shapeCornerRadius); break;
      case ShapeKind::capsule: {
        const double radius = std::min(area.width(), area.height()) / 2;
        outline.addRoundedRect(area, radius, radius);
        break;
      }
      case ShapeKind::circle: {
        const double side = std::min(area.width(), area.height());
        outline.addEllipse(QRectF(0, 0, side, side).translated(area.center() - QPointF(side / 2, side / 2)));
        break;
      }
      case ShapeKind::path: {
        QTransform toFrame;
        toFrame.translate(area.x(), area.y());
        toFrame.scale(area.width(), area.height());
        outline = toFrame.map(toQPainterPath(node.path));
        break;
      }
    }
    painter_.save();
    painter_.setRenderHint(QPainter::Antialiasing);
    // A shape with neither fill nor stroke is filled with the foreground.
    if (node.fill || !node.stroke) painter_.fillPath(outline, node.fill ? resolved(*node.fill, context_.colors) : foreground);
    if (node.stroke) painter_.strokePath(outline, QPen(resolved(*node.stroke, context_.colors), node.lineWidth));
    painter_.restore();
  }

  // Each key on a cap of its own, the separator between them, in the text's one line.
  void drawKeyCaps(const LaidOutNode& laid, const QColor& foreground) {
    const ViewNode& node = *laid.node;
    const QFont font = declarativeFont(laid);
    const QFontMetricsF metrics(font);
    const QString joined = QString::fromStdString(node.title);
    const QRectF box = toQRectF(laid.labelFrame);
    painter_.save();
    painter_.setRenderHint(QPainter::Antialiasing);
    painter_.setFont(font);
    qsizetype at = 0;
    for (const auto& key : node.keys) {
      const QString text = QString::fromStdString(key);
      const qsizetype found = joined.indexOf(text, at);
      if (found < 0) break;
      painter_.setPen(foreground);
      if (found > at) {
        painter_.drawText(QPointF(box.x() + metrics.horizontalAdvance(joined.left(at)), box.y() + metrics.ascent()),
                          joined.mid(at, found - at));
      }
      const QRectF cap(box.x() + metrics.horizontalAdvance(joined.left(found)), box.y(), metrics.horizontalAdvance(text),
                       box.height());
      painter_.setPen(Qt::NoPen);
      painter_.setBrush(systemColor(SystemColor::label, context_.colors, 0.1));
      painter_.drawRoundedRect(cap, kKeyCapRadius, kKeyCapRadius);
      painter_.setPen(foreground);
      painter_.drawText(cap, Qt::AlignCenter, text);
      at = found + text.size();
    }
    painter_.restore();
  }

  void drawButton(const LaidOutNode& laid, const QColor& foreground) {
    const ViewNode& node = *laid.node;
    const QRectF bezel = toQRectF(laid.controlFrame);
    // A button clipped to a rounded shape takes that shape as its border.
    const double radius = node.cornerRadius > 0 ? node.cornerRadius : kBezelRadius;
    QColor label = foreground;
    switch (node.buttonStyle) {
      case ButtonStyle::bordered:
        drawBezel(bezel, systemColor(SystemColor::controlBackground, context_.colors), radius);
        break;
      case ButtonStyle::borderedProminent:
        drawBezel(bezel, systemColor(SystemColor::controlAccent, context_.colors), radius);
        if (!node.foreground) label = systemColor(SystemColor::white, context_.colors);
        break;
      case ButtonStyle::link:
        if (!node.foreground) label = systemColor(SystemColor::controlAccent, context_.colors);
        break;
      default:
        break;
    }
    if (node.children.empty()) drawText(laid, label);
  }

  void drawBezel(const QRectF& bezel, const QColor& fill, double radius = kBezelRadius) {
    painter_.save();
    painter_.setRenderHint(QPainter::Antialiasing);
    painter_.setPen(QPen(systemColor(SystemColor::label, context_.colors, 0.2), 0.5));
    painter_.setBrush(fill);
    painter_.drawRoundedRect(bezel.adjusted(0.25, 0.25, -0.25, -0.25), radius, radius);
    painter_.restore();
  }

  void drawChevron(const QRectF& bezel, const QColor& colour) {
    const double middle = bezel.center().y();
    const double right = bezel.right() - 8;
    QPainterPath chevron;
    chevron.moveTo(right - kChevronWidth, middle - 2);
    chevron.lineTo(right - kChevronWidth / 2, middle + 2);
    chevron.lineTo(right, middle - 2);
    painter_.save();
    painter_.setRenderHint(QPainter::Antialiasing);
    painter_.strokePath(chevron, QPen(colour, 1.5));
    painter_.restore();
  }

  void paintFocusRing(const LaidOutNode& laid, const NodePresentation& shown) {
    painter_.save();
    painter_.translate(shown.offset.x, shown.offset.y);
    painter_.setRenderHint(QPainter::Antialiasing);
    painter_.setPen(QPen(systemColor(SystemColor::controlAccent, context_.colors, 0.6), kFocusRingWidth));
    painter_.setBrush(Qt::NoBrush);
    const QRectF ring = toQRectF(isControl(laid.kind()) ? laid.controlFrame : laid.frame);
    painter_.drawRoundedRect(ring.adjusted(-1, -1, 1, 1), kBezelRadius, kBezelRadius);
    painter_.restore();
  }

  QPainter& painter_;
  const DeclarativePaintContext& context_;
};

}  // namespace

QFont declarativeFont(const LaidOutNode& laid) { return toQFont(textFontOf(*laid.node, laid.controlSize)); }

void paintDeclarativeBody(QPainter& painter, const LaidOutNode& root, const DeclarativePaintContext& context) {
  if (!root.node) return;
  BodyPainter(painter, context).paint(root, nullptr);
}

}  // namespace zelvora::ui::qt
