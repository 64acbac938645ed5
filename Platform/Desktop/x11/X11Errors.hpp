// The failures of the X11 backend that its callers see: why it cannot open, and why a pixel read
// has no image. Plain values without any X11 header, so that the application shell can name them.
// Any thread.
#pragma once

#include <string>

namespace zelvora::desktop::x11 {

// Why the backend cannot talk to an X server.
enum class X11OpenError {
  noDisplayNamed,  // DISPLAY is unset or empty
  cannotConnect,   // the display names no reachable X server
};

std::string describe(X11OpenError error);

enum class PixelReadError {
  windowGone,         // no such window or display (any more)
  notShown,           // the window is not mapped (minimised, on another desktop): it has no pixels
  notRedirected,      // the server offers no Composite extension
  unsupportedFormat,  // the drawable's pixels are not 32 bits wide
  failed,             // the server refused the read, or the connection is lost
};

}  // namespace zelvora::desktop::x11
