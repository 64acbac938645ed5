// VirtualDisplays: displays that exist only in software, made on request. A display is made from
// a descriptor (its identity and largest pixel size), then given its settings (one mode and
// whether it is a HiDPI display); it stays for as long as its handle lives, and dropping the handle
// removes it. A backend that cannot make such displays offers no VirtualDisplays at all.
// Any thread. A handle must not outlive the backend that made it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Desktop/Displays.hpp"
#include "Platform/Geometry/Rect.hpp"

namespace zelvora::desktop {

struct VirtualDisplayDescriptor {
  std::string name{};
  std::uint32_t maxPixelsWide = 0;
  std::uint32_t maxPixelsHigh = 0;
  Size sizeInMillimeters{};
  std::uint32_t vendorID = 0;
  std::uint32_t productID = 0;
  std::uint32_t serialNum = 0;

  friend bool operator==(const VirtualDisplayDescriptor&, const VirtualDisplayDescriptor&) = default;
};

// One display mode: its size in points and its refresh rate in hertz.
struct VirtualDisplayMode {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  double refreshRate = 0;

  friend bool operator==(const VirtualDisplayMode&, const VirtualDisplayMode&) = default;
};

struct VirtualDisplaySettings {
  // A HiDPI display draws each point with more than one pixel per side.
  bool hiDPI = false;
  std::vector<VirtualDisplayMode> modes{};

  friend bool operator==(const VirtualDisplaySettings&, const VirtualDisplaySettings&) = default;
};

// One virtual display; destroying it removes the display (the system may go on listing it for a
// while).
class VirtualDisplay {
 public:
  virtual ~VirtualDisplay() = default;

  // False when the system refuses the settings.
  virtual bool applySettings(const VirtualDisplaySettings& settings) = 0;
  virtual DisplayID displayID() const = 0;
};

class VirtualDisplays {
 public:
  virtual ~VirtualDisplays() = default;

  // Nothing when the system refuses the descriptor.
  virtual std::unique_ptr<VirtualDisplay> makeVirtualDisplay(const VirtualDisplayDescriptor& descriptor) = 0;
  // True when the system places each display where it stays (beside the others, out of every
  // real display's way) and cannot move it: callers then leave it there instead of arranging it.
  virtual bool placesDisplaysItself() const { return false; }
};

}  // namespace zelvora::desktop
