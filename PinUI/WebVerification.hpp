// WebVerification: a verification page a web pin's tracker reported in place of the pinned
// element: where its widget sits, the place the page offers when no widget is known, the content
// above it that goes with it, and whether it passes by itself. It sizes the pin's window while the
// challenge shows and chooses the part of the page to show. The body comes from the page: only
// finite numbers and rectangles with a positive size are taken. Plain value; any thread.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string_view>
#include <vector>

#include "Platform/Geometry/Rect.hpp"

namespace zelvora {

struct WebVerification {
  // A vertical extent of page content, in page viewport coordinates; top is above bottom.
  struct VerticalSpan {
    double top = 0;
    double bottom = 0;

    friend bool operator==(const VerticalSpan&, const VerticalSpan&) = default;
  };

  struct Insets {
    double top = 0;
    double left = 0;
    double bottom = 0;
    double right = 0;
  };

  // Room kept around the widget: the bottom leaves the status capsule clear of it.
  static constexpr Insets inset{16, 20, 52, 20};
  // The smallest window while a challenge without a known widget shows.
  static constexpr Size unknownMinSize{340, 140};
  // Smaller zooms size the window as this one.
  static constexpr double minimumZoom = 0.25;

  std::optional<Rect> widget;  // the challenge widget, in page viewport coordinates (CSS pixels)
  std::optional<Rect> anchor;  // where to look when no widget is known
  std::vector<VerticalSpan> context;
  bool isAutomatic = false;  // passes without the user's help

  // The body of a "challenge" message: "widget" and "anchor" as {x, y, width, height} with a
  // positive size, "context" as [{top, bottom}] with top < bottom, "automatic" as a Boolean.
  // Anything else under those keys is left out.
  static WebVerification parse(const nlohmann::json& body);

  // The window's content size while the challenge shows: the pin's normal content (its size at
  // zoom 1, scaled by `zoom`), grown to hold the widget with its insets (or the unknown minimum),
  // no larger than the viewport, in whole points.
  Size windowSize(Size normalContentSize, double zoom, Size viewport) const;

  // The part of the page a window of `windowSize` shows: the widget centred with as much of the
  // content above it as fits, else the anchor, else the top middle of the page; always inside the
  // viewport.
  Rect region(Size windowSize, Size viewport) const;

  // The localisation key of the status text.
  std::string_view message() const;

  friend bool operator==(const WebVerification&, const WebVerification&) = default;

 private:
  double regionTop(double availableHeight) const;
};

}  // namespace zelvora
