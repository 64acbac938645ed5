// The shape of what a window painted: the pixels at least half opaque, as a region in the image's
// pixels (rows with the same runs merged into bands), for an X11 bounding shape. Plain function;
// any thread.
#pragma once

#include <QImage>
#include <QRegion>

namespace zelvora::ui::qt {

QRegion paintedRegion(const QImage& image);

}  // namespace zelvora::ui::qt
