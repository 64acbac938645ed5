// The Qt window flags and widget attributes that mirror a model window's style and properties:
// borderless windows are frameless, panels are tool windows, level 3 and above stays on top,
// level 1000 and above bypasses the window manager (override-redirect), a window that never takes
// key does not accept focus, one that ignores the mouse is transparent for input. Plain functions;
// GUI thread.
#pragma once

#include <Qt>

#include "Platform/UI/Model/Window.hpp"

namespace zelvora::ui::qt {

Qt::WindowFlags windowFlagsFor(const Window& window);
// Whether showing the window must leave the active window as it is.
bool showsWithoutActivating(const Window& window);

}  // namespace zelvora::ui::qt
