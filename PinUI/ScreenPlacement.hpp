// ScreenPlacement: keeps floating windows on screens the user can see: which usable screen is
// nearest a frame, whether enough of a frame is visible, and where to move it so that it is. Screens
// are given by their visible frames; the application's own virtual displays never count. Pure
// functions in global screen coordinates (bottom-left origin, y up). Any thread.
#pragma once

#include <optional>
#include <vector>

#include "PinUI/Snapping.hpp"
#include "Platform/Geometry/Rect.hpp"

namespace zelvora {

struct ScreenPlacement {
  ScreenPlacement() = delete;

  // Share of the frame (or of the screen it mostly covers) that must be visible.
  static constexpr double minimumVisibleRatio = 0.25;
  // Size of the piece one screen must show in each direction (less for a smaller frame).
  static constexpr double minimumVisibleDimension = 40.0;
  // Margin kept from a screen's edges when a frame is moved back: the snapping gap.
  static constexpr double edgeGap = Snapping::gap;

  struct ScreenDescriptor {
    Rect visibleFrame;
    bool isVirtual = false;
    friend bool operator==(const ScreenDescriptor&, const ScreenDescriptor&) = default;
  };

  struct Result {
    Rect frame;
    bool didMove = false;
    friend bool operator==(const Result&, const Result&) = default;
  };

  // The visible frames of the real screens with a positive width and height, in order.
  static std::vector<Rect> usableVisibleFrames(const std::vector<ScreenDescriptor>& screens);
  // The usable screen nearest the frame's centre (more overlap, then the earlier one, breaks ties).
  static std::optional<Rect> nearestScreen(const Rect& frame, const std::vector<Rect>& screens);
  static bool isSufficientlyVisible(const Rect& frame, const std::vector<Rect>& screens);
  // The frame moved onto its nearest usable screen when not enough of it is visible; callers pass
  // `edgeGap`.
  static Result ensureVisible(const Rect& frame, const std::vector<Rect>& screens, double gap);

 private:
  static std::vector<Rect> usable(const std::vector<Rect>& screens);
  static Rect clamp(const Rect& frame, const Rect& screen, double gap);
};

}  // namespace zelvora
