// ZoomGeometry: the arithmetic of zooming a pin window with the wheel or a pinch: input turned into
// steps on a logarithmic scale, a gesture's steps accumulated within the zoom range, the window
// frame scaled so that the point under the pointer stays put and kept on the visible screen, and
// the zoom as a percentage. Pure values and functions in global screen coordinates (bottom-left
// origin, y up). Any thread.
#pragma once

#include <optional>
#include <string>

#include "Platform/Geometry/Rect.hpp"

namespace zelvora {

struct ZoomGeometry {
  ZoomGeometry() = delete;

  // Log-scale change per point of a precise (trackpad) scroll delta.
  static constexpr double preciseScrollSensitivity = 0.005;
  // Log-scale change per wheel line: ln 1.05, so one line multiplies the zoom by 1.05.
  static constexpr double discreteScrollSensitivity = 0.04879016416943205;

  // One interactive zoom gesture. The accumulator itself stays inside the zoom range, so zooming
  // past a limit and back turns round at once.
  struct Session {
    Session(Rect startFrame, Point anchor, double startZoom);

    Rect startFrame;  // the window frame when the gesture began
    Point anchor;     // the pointer, global
    double startZoom;  // held to the zoom range; 1.0 when not finite
    double accumulatedLogScale = 0;

    // Adds one step (a non-finite one is ignored) and answers the new zoom.
    double applyLogScaleDelta(double delta);
    double currentZoom() const;

    friend bool operator==(const Session&, const Session&) = default;
  };

  // The step of a wheel or trackpad scroll; positive zooms in. Natural scrolling is undone so the
  // same movement zooms the same way under both preferences.
  static double scrollLogScaleDelta(double scrollingDeltaY, bool hasPreciseScrollingDeltas,
                                    bool isDirectionInvertedFromDevice);
  // The step of a pinch: its magnification; 0 when not finite.
  static double magnifyLogScaleDelta(double magnification);

  // The content size at a zoom, in whole points, never below 1 x 1.
  static Size scaledSize(Size contentSize, double zoom);
  // The window frame at newZoom, scaled about the anchor from the frame at startZoom, and kept on
  // the visible frame when one is given.
  static Rect anchoredFrame(const Rect& startFrame, Size contentSize, Point anchor, double startZoom, double newZoom,
                            const std::optional<Rect>& visibleFrame);
  // The frame moved (never resized) onto the visible frame; one larger than it is aligned to its
  // left and top edges.
  static Rect clampedToVisibleFrame(const Rect& frame, const Rect& visibleFrame);
  // "20%" to "150%"; "100%" for a zoom that is not finite.
  static std::string formatPercentage(double zoom);
};

}  // namespace zelvora
