// Replays a view's recorded drawing (Canvas) on a QPainter, in the coordinates the painter is set
// to (the view's own, y up or down as the view is flipped). Text and images are drawn upright
// whichever way y runs. GUI thread.
#pragma once

#include <QPainter>
#include <functional>

#include "Platform/Geometry/Rect.hpp"
#include "Platform/UI/Model/Canvas.hpp"

namespace zelvora::ui::qt {

void replayCanvas(QPainter& painter, const Canvas& canvas);

// Runs `draw` with the painter's y axis turned to run downward across `rect` when it runs upward,
// so pictures and text inside `rect` are not mirrored.
void paintUpright(QPainter& painter, const Rect& rect, const std::function<void(const QRectF&)>& draw);

// Draws an image (a bitmap, or a drawing image replayed) into `target`; a template image in `tint`.
void drawImage(QPainter& painter, const Image& image, const Rect& target, std::optional<Color> tint);

}  // namespace zelvora::ui::qt
