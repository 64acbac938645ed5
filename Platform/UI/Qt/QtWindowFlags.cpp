#include "Platform/UI/Qt/QtWindowFlags.hpp"

namespace zelvora::ui::qt {

namespace {

bool isPanel(const WindowStyle& style) {
  return style.utility || style.nonActivating || style.keyPolicy != KeyPolicy::normal;
}

}  // namespace

Qt::WindowFlags windowFlagsFor(const Window& window) {
  const WindowStyle& style = window.style();
  Qt::WindowFlags flags;
  if (style.titled) {
    flags = style.utility ? Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint : Qt::Window;
    if (style.utility) flags |= Qt::CustomizeWindowHint;
  } else {
    flags = Qt::FramelessWindowHint | (isPanel(style) || window.level() >= WindowLevel::floating ? Qt::Tool : Qt::Window);
  }
  if (window.level() >= WindowLevel::floating) flags |= Qt::Tool | Qt::WindowStaysOnTopHint;
  if (window.level() >= WindowLevel::screenSaver) flags |= Qt::X11BypassWindowManagerHint;
  if (style.keyPolicy == KeyPolicy::never) flags |= Qt::WindowDoesNotAcceptFocus;
  if (window.ignoresMouseEvents()) flags |= Qt::WindowTransparentForInput;
  return flags;
}

bool showsWithoutActivating(const Window& window) {
  return window.style().nonActivating || window.style().keyPolicy == KeyPolicy::never;
}

}  // namespace zelvora::ui::qt
