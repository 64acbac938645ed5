#include "Platform/UI/Qt/QtPaintConversions.hpp"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <variant>

namespace zelvora::ui::qt {

namespace {

// Small enough that a 14 pt corner shows no facets.
constexpr double kArcStep = std::numbers::pi / 36;

int channel(double value) { return std::clamp(static_cast<int>(std::lround(value * 255)), 0, 255); }

void appendArc(QPainterPath& out, const PathArc& arc) {
  double sweep = arc.endAngle - arc.startAngle;
  // Counter-clockwise arcs run toward larger angles and clockwise ones toward smaller, each at
  // most one full turn, as the drawing model has them.
  if (!arc.clockwise && sweep < 0) sweep += 2 * std::numbers::pi * std::ceil(-sweep / (2 * std::numbers::pi));
  if (arc.clockwise && sweep > 0) sweep -= 2 * std::numbers::pi * std::ceil(sweep / (2 * std::numbers::pi));
  const int steps = std::max(1, static_cast<int>(std::ceil(std::abs(sweep) / kArcStep)));
  for (int i = 0; i <= steps; ++i) {
    const double angle = arc.startAngle + sweep * i / steps;
    const QPointF point(arc.center.x + arc.radius * std::cos(angle), arc.center.y + arc.radius * std::sin(angle));
    // An arc starts with a line from the current point (or a move when there is none).
    if (i == 0 && out.elementCount() == 0) {
      out.moveTo(point);
    } else {
      out.lineTo(point);
    }
  }
}

QFont::Weight toQWeight(FontWeight weight) {
  switch (weight) {
    case FontWeight::ultraLight: return QFont::ExtraLight;
    case FontWeight::thin: return QFont::Thin;
    case FontWeight::light: return QFont::Light;
    case FontWeight::regular: return QFont::Normal;
    case FontWeight::medium: return QFont::Medium;
    case FontWeight::semibold: return QFont::DemiBold;
    case FontWeight::bold: return QFont::Bold;
    case FontWeight::heavy: return QFont::ExtraBold;
    case FontWeight::black: return QFont::Black;
  }
  return QFont::Normal;
}

}  // namespace

QColor toQColor(const Color& color) {
  return QColor(channel(color.red), channel(color.green), channel(color.blue), channel(color.alpha));
}

QPainterPath toQPainterPath(const Path& path) {
  QPainterPath out;
  for (const auto& element : path.elements()) {
    if (const auto* move = std::get_if<PathMove>(&element)) {
      out.moveTo(move->to.x, move->to.y);
    } else if (const auto* line = std::get_if<PathLine>(&element)) {
      out.lineTo(line->to.x, line->to.y);
    } else if (const auto* arc = std::get_if<PathArc>(&element)) {
      appendArc(out, *arc);
    } else {
      out.closeSubpath();
    }
  }
  return out;
}

QImage toQImage(const Image& image) {
  const auto bytes = static_cast<std::size_t>(image.pixelWidth) * image.pixelHeight * 4;
  if (image.drawingHandler || image.pixelWidth <= 0 || image.pixelHeight <= 0 || image.rgba.size() < bytes) {
    return {};
  }
  QImage view(image.rgba.data(), image.pixelWidth, image.pixelHeight, image.pixelWidth * 4,
              QImage::Format_RGBA8888);
  // The model's pixels are straight alpha; copy so the QImage owns them.
  return view.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QImage tinted(const QImage& image, const QColor& tint) {
  QImage out = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&out);
  painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
  painter.fillRect(out.rect(), tint);
  return out;
}

QImage paletteTinted(const QImage& image, const QColor& primary, const QColor& secondary) {
  QImage out = image.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < out.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x) {
      const QRgb pixel = row[x];
      const int alpha = qAlpha(pixel);
      if (alpha == 0) continue;
      const double light = (qRed(pixel) + qGreen(pixel) + qBlue(pixel)) / (3.0 * 255.0);
      const auto mix = [light](int dark, int bright) {
        return static_cast<int>(std::lround(dark + (bright - dark) * light));
      };
      const int shownAlpha = mix(primary.alpha(), secondary.alpha()) * alpha / 255;
      row[x] = qRgba(mix(primary.red(), secondary.red()), mix(primary.green(), secondary.green()),
                     mix(primary.blue(), secondary.blue()), shownAlpha);
    }
  }
  return out.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QFont toQFont(const FontSpec& font) {
  QFont qfont;
  qfont.setPixelSize(std::max(1, static_cast<int>(std::lround(font.size))));
  if (font.weight) qfont.setWeight(toQWeight(*font.weight));
  if (font.tracking != 0) qfont.setLetterSpacing(QFont::AbsoluteSpacing, font.tracking);
  if (font.design == FontDesign::monospaced) {
    qfont.setStyleHint(QFont::Monospace);
    qfont.setFamily(QStringLiteral("monospace"));
  }
  return qfont;
}

}  // namespace zelvora::ui::qt
