// X11Monitors: the monitors of the X screen (RandR 1.5, the primary first), the identity numbers
// from their outputs' EDID, the work area, and the one conversion between root coordinates and
// the desktop's global coordinates (top-left, the primary monitor's corner at the origin; the
// screens' bottom-left space flips y at the primary monitor's height). Any thread.
#pragma once

#include <xcb/randr.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Desktop/Displays.hpp"
#include "Platform/Desktop/x11/X11Atoms.hpp"
#include "Platform/Desktop/x11/X11Connection.hpp"
#include "Platform/Geometry/Rect.hpp"

namespace zelvora::desktop::x11 {

struct Monitor {
  // The monitor's name atom: unique among the monitors and stable while the monitor exists.
  DisplayID id = 0;
  Rect rootFrame;
  bool isPrimary = false;
  std::vector<xcb_randr_output_t> outputs;
};

// The identity a monitor that this program declares carries in its name (it has no output, so no
// EDID): "<prefix>-<vendor>-<product>-<serial>", the numbers in hexadecimal.
struct DeclaredIdentity {
  std::uint32_t vendor = 0;
  std::uint32_t product = 0;
  std::uint32_t serial = 0;

  friend bool operator==(const DeclaredIdentity&, const DeclaredIdentity&) = default;
};

// The name of a declared monitor; `prefix` keeps its letters and digits only (at most 32).
std::string declaredMonitorName(std::string_view prefix, const DeclaredIdentity& identity);
// The identity a declared monitor's name carries; nothing for any other name.
std::optional<DeclaredIdentity> identityOfDeclaredName(std::string_view name);

// Declares (or replaces, by its name) a monitor without outputs; true once the server has done it.
bool declareMonitor(const X11Connection& connection, const xcb_randr_monitor_info_t& monitor);

// Root coordinates to global ones and to the screens' bottom-left ones, and back.
struct CoordinateSpace {
  Point primaryOrigin;  // root coordinates of the primary monitor's top-left corner
  double primaryHeight = 0;

  Rect toGlobal(const Rect& root) const { return root.offsetBy(-primaryOrigin.x, -primaryOrigin.y); }
  Point toRoot(Point global) const { return {global.x + primaryOrigin.x, global.y + primaryOrigin.y}; }
  Rect toBottomLeft(const Rect& root) const {
    const auto global = toGlobal(root);
    return Rect(global.minX(), primaryHeight - global.maxY(), global.width(), global.height());
  }
  Point toBottomLeft(Point root) const { return {root.x - primaryOrigin.x, primaryHeight - (root.y - primaryOrigin.y)}; }
};

class X11Monitors {
 public:
  X11Monitors(const X11Connection& connection, const X11Atoms& atoms);

  // Whether the server offers RandR 1.5 monitors; without them the whole screen is one monitor.
  bool hasMonitors() const { return hasMonitors_; }
  // The monitors, the primary first, then those showing an output, then those declared over none;
  // nothing when the server does not answer.
  std::optional<std::vector<Monitor>> monitors() const;
  static CoordinateSpace spaceOf(const std::vector<Monitor>& monitors);
  // The EDID's manufacturer id and product code of the monitor's first output with an EDID; for a
  // monitor without outputs, the identity its declared name carries; zeros without either.
  std::pair<std::uint32_t, std::uint32_t> identity(const Monitor& monitor) const;
  // The work area (_NET_WORKAREA) of the current desktop in root coordinates, if the window
  // manager sets one.
  std::optional<Rect> workArea() const;

 private:
  const X11Connection& connection_;
  const X11Atoms& atoms_;
  bool hasMonitors_ = false;
};

}  // namespace zelvora::desktop::x11
