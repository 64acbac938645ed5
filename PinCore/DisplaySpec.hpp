// DisplaySpec: how a pin window looks and behaves (origin, zoom, opacity level, keep on top,
// click-through). The zoom always lies inside zoomRange. The origin is kept as given: one that is
// infinite or not a number makes the write fail with the encoding's invalidValue error, as any
// other such number does. Plain value; any thread.
#pragma once

#include <array>
#include <optional>

#include "PinCore/Coding/CodingFwd.hpp"
#include "Platform/Geometry/Point.hpp"

namespace zelvora {

enum class Opacity { full, high, medium, low };

inline constexpr std::array<Opacity, 4> kAllOpacities{Opacity::full, Opacity::high, Opacity::medium, Opacity::low};

// 1.0, 0.85, 0.7 and 0.5.
double rawValue(Opacity opacity);
// Exactly one of the four raw values; nothing for any other number.
std::optional<Opacity> opacityFromRawValue(double raw);

class DisplaySpec {
 public:
  static constexpr double minimumZoom = 0.2;  // zoomRange, both bounds included
  static constexpr double maximumZoom = 1.5;
  static constexpr double zoomButtonStep = 0.1;

  // origin: the pin window's top-left corner in screen coordinates (origin at the bottom left of
  // the primary screen, y upwards).
  DisplaySpec(Point origin, double zoom, Opacity opacity, bool keepOnTop, bool clickThrough = false);

  const Point& origin() const { return origin_; }
  void setOrigin(Point origin) { origin_ = origin; }

  double zoom() const { return zoom_; }
  void setZoom(double zoom) { zoom_ = clampZoom(zoom); }

  Opacity opacity = Opacity::full;
  bool keepOnTop = true;
  bool clickThrough = false;

  // A zoom inside zoomRange: 1.0 for a value that is not finite, else the value held to the bounds.
  static double clampZoom(double zoom);
  // The zoom after a change of d, kept to three decimals (halves away from zero) and clamped; an
  // infinite or not-a-number change leaves the zoom as it is. The display itself is not changed.
  double zoomed(double change) const;

  friend bool operator==(const DisplaySpec&, const DisplaySpec&) = default;

 private:
  Point origin_;
  double zoom_ = 1.0;
};

// Stored as {"origin": [x, y], "zoom", "opacity", "keepOnTop", "clickThrough"}; a stored zoom
// outside the range reads as the nearest bound, a missing or null "clickThrough" as false.
void to_json(nlohmann::json& json, const DisplaySpec& display);
DisplaySpec decodeValue(const coding::Reader& reader, std::type_identity<DisplaySpec>);

}  // namespace zelvora
