// Conversions from the interface's drawing values (colours, paths, images, fonts) to QPainter's.
// Plain functions; GUI thread (fonts read the primary screen's resolution).
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainterPath>

#include "Platform/UI/Model/Color.hpp"
#include "Platform/UI/Model/Font.hpp"
#include "Platform/UI/Model/Image.hpp"
#include "Platform/UI/Model/Path.hpp"

namespace zelvora::ui::qt {

QColor toQColor(const Color& color);
// Arcs become short line segments, so the path means the same in a y-up or a y-down space.
QPainterPath toQPainterPath(const Path& path);
// The pixels of a bitmap image; a null image for a drawing image or an empty one.
QImage toQImage(const Image& image);
// A template image keeps only its shape, filled with `tint`.
QImage tinted(const QImage& image, const QColor& tint);
// Two colours for a template symbol: its dark (current-colour) parts in `primary`, its white marks in
// `secondary`, blended by each pixel's lightness; the image's alpha stays.
QImage paletteTinted(const QImage& image, const QColor& primary, const QColor& secondary);
// The interface's sizes are points of 1/72 inch on a 72-dpi grid: one point is one logical pixel.
QFont toQFont(const FontSpec& font);

}  // namespace zelvora::ui::qt
