#include "PinUI/SymbolSet.hpp"

namespace zelvora {

const std::vector<std::string>& pinSymbolNames() {
  static const std::vector<std::string> names{
      "arrow.clockwise",
      "arrow.down.right.and.arrow.up.left",
      "arrow.up.forward.app",
      "arrow.up.left.and.arrow.down.right",
      "checkmark",
      "checkmark.circle.fill",
      "cursorarrow.motionlines",
      "cursorarrow.slash",
      "ellipsis",
      "exclamationmark.circle",
      "exclamationmark.circle.fill",
      "eye",
      "eye.slash",
      "globe",
      "info.circle",
      "line.3.horizontal",
      "macwindow",
      "photo",
      "pin",
      "pin.fill",
      "pip.exit",
      "play.fill",
      "puzzlepiece.extension",
      "rectangle.righthalf.inset.filled.arrow.right",
      "snowflake",
      "viewfinder",
      "xmark",
      "xmark.circle.fill",
  };
  return names;
}

}  // namespace zelvora
