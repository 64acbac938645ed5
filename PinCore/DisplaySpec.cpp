#include "PinCore/DisplaySpec.hpp"

#include <cmath>
#include <string>

#include "PinCore/Coding/GeometryCoding.hpp"
#include "PinCore/Coding/Reader.hpp"

namespace zelvora {
double rawValue(Opacity opacity) {
  switch (opacity) {
    case Opacity::full: return 1.0;
    case Opacity::high: return 0.85;
    case Opacity::medium: return 0.7;
    case Opacity::low: return 0.5;
  }
  return 1.0;
}

std::optional<Opacity> opacityFromRawValue(double raw) {
  for (Opacity opacity : kAllOpacities) {
    if (rawValue(opacity) == raw) return opacity;
  }
  return std::nullopt;
}

DisplaySpec::DisplaySpec(Point origin, double zoom, Opacity opacity_, bool keepOnTop_, bool clickThrough_)
    : opacity(opacity_),
      keepOnTop(keepOnTop_),
      clickThrough(clickThrough_),
      origin_(origin),
      zoom_(clampZoom(zoom)) {}

double DisplaySpec::clampZoom(double zoom) {
  if (!std::isfinite(zoom)) return 1.0;
  if (zoom <= minimumZoom) return minimumZoom;
  if (zoom > maximumZoom) return maximumZoom;
  return zoom;
}

double DisplaySpec::zoomed(double change) const {
  if (!std::isfinite(change)) return zoom_;
  const double sum = zoom_ + change;
  const double scaled = sum * 1000;
  // A change so large that the scaled value overflows still zooms in its own direction rather
  // than falling back to the default of a value that is not finite.
  if (!std::isfinite(scaled)) return sum > 0 ? maximumZoom : minimumZoom;
  return clampZoom(std::round(scaled) / 1000);
}

void to_json(nlohmann::json& json, const DisplaySpec& display) {
  json = {{"origin", coding::pointArray(display.origin())},
          {"zoom", display.zoom()},
          {"opacity", rawValue(display.opacity)},
          {"keepOnTop", display.keepOnTop},
          {"clickThrough", display.clickThrough}};
}

DisplaySpec decodeValue(const coding::Reader& reader, std::type_identity<DisplaySpec>) {
  const Point origin = coding::readPointArray(reader["origin"]);
  const double zoom = reader.decode<double>("zoom");
  const coding::Reader opacityReader = reader["opacity"];
  const double rawOpacity = opacityReader.number();
  const std::optional<Opacity> opacity = opacityFromRawValue(rawOpacity);
  if (!opacity) {
    opacityReader.failCorrupted("Cannot initialize Opacity from invalid Double value " + opacityReader.json().dump());
  }
  const bool keepOnTop = reader.decode<bool>("keepOnTop");
  const bool clickThrough = reader.decodeOptional<bool>("clickThrough").value_or(false);
  return DisplaySpec(origin, zoom, *opacity, keepOnTop, clickThrough);
}

}  // namespace zelvora
