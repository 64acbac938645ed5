#include "PinCore/WebTabDetachResult.hpp"

#include <sstream>

namespace zelvora {

namespace {

std::string rectText(const Rect& rect) {
  std::ostringstream text;
  text << "(" << rect.minX() << ", " << rect.minY() << ", " << rect.width() << ", " << rect.height() << ")";
  return text.str();
}

}  // namespace

std::string WebTabDetachResult::description() const {
  switch (kind) {
    case Kind::detached: {
      std::ostringstream text;
      text << "detached(windowFrame: " << rectText(windowFrame) << ", pageZoom: " << pageZoom
           << ", anchorViewportRect: " << (anchorViewportRect ? rectText(*anchorViewportRect) : "nil") << ")";
      return text.str();
    }
    case Kind::refused:
      return "refused";
    case Kind::timedOut:
      return "timedOut";
    case Kind::unavailable:
      return "unavailable";
    case Kind::unsupported:
      return "unsupported";
    case Kind::sourceChanged:
      return "sourceChanged";
  }
  return "refused";
}

}  // namespace zelvora
