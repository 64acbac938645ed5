// Displays: the active displays in window-server terms (global top-left coordinates) and the
// screens in the screens' own terms (bottom-left origin, y upwards), with the pointer. Implementations
// accept calls from any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "Platform/Base/Result.hpp"
#include "Platform/Geometry/Rect.hpp"

namespace zelvora::desktop {

using DisplayID = std::uint32_t;

enum class DisplayError { unavailable };

// One screen: its whole frame and the part left by the menu bar and the Dock, both with the origin
// at the bottom left of the primary screen.
struct Screen {
  Rect frame;
  Rect visibleFrame;

  friend bool operator==(const Screen&, const Screen&) = default;
};

class Displays {
 public:
  virtual ~Displays() = default;

  virtual Result<std::vector<DisplayID>, DisplayError> activeDisplays() = 0;
  virtual DisplayID mainDisplay() = 0;
  // The display's bounds in global top-left coordinates; the zero rectangle for an unknown display.
  virtual Rect displayBounds(DisplayID display) = 0;
  // The identity numbers a display reports about itself; 0 for an unknown display.
  virtual std::uint32_t vendorNumber(DisplayID display) = 0;
  virtual std::uint32_t modelNumber(DisplayID display) = 0;

  // The screens, the primary one first; empty when the screens cannot be read.
  virtual std::vector<Screen> screens() = 0;
  // The screen the user works on, if any.
  virtual std::optional<Screen> mainScreen() = 0;
  // The pointer, in bottom-left screen coordinates.
  virtual Point mouseLocation() = 0;
};

}  // namespace zelvora::desktop
