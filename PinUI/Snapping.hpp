// Snapping: pulls a dragged frame magnetically onto the edges of its screen and onto the other pins
// (a fixed gap above, below or beside a neighbour, or its edges or centre lined up with the
// neighbour's) and gives the guide lines that explain the pull. Pure functions in global screen
// coordinates (bottom-left origin, y up: a rectangle's maxY is its top edge). Any thread.
#pragma once

#include <optional>
#include <vector>

#include "Platform/Geometry/Rect.hpp"

namespace zelvora {

struct Snapping {
  Snapping() = delete;

  // How far a frame is pulled.
  static constexpr double threshold = 8.0;
  // The spacing kept between neighbours and from the screen's edges.
  static constexpr double gap = 8.0;

  struct Guide {
    enum class Axis { vertical, horizontal };
    // A closed range along the guide's own direction.
    struct Range {
      double lower = 0;
      double upper = 0;
      friend bool operator==(const Range&, const Range&) = default;
    };

    Axis axis = Axis::horizontal;
    // The line's x for a vertical guide, its y for a horizontal one.
    double position = 0;
    Range range;
    friend bool operator==(const Guide&, const Guide&) = default;
  };

  struct Result {
    Rect frame;  // the pulled frame, of the input's size
    bool snappedX = false;
    bool snappedY = false;
    std::vector<Guide> guides;  // the x guides first, then the y guides
    friend bool operator==(const Result&, const Result&) = default;
  };

  // `others` are the other pins' frames, `screen` the visible frame of the screen the frame is on.
  static Result snap(const Rect& frame, const std::vector<Rect>& others, const Rect& screen);

 private:
  // Which match a candidate stands for; with its reference rectangle (the screen or a neighbour) it
  // gives the candidate's guide for the pulled frame.
  enum class Match { screenBottom, screenTop, above, below, bottomEdges, topEdges, centres };
  struct Candidate {
    double value;  // where the frame's lower edge would go
    Match match;
    Rect reference;
    bool isCenter() const { return match == Match::centres; }
    Guide guide(const Rect& pulled) const;
  };
  struct Choice {
    double offset;
    std::vector<Candidate> matches;
  };

  // One pass along y; the x pass runs it on transposed rectangles.
  static std::vector<Candidate> candidates(const Rect& frame, const std::vector<Rect>& others, const Rect& screen);
  static std::optional<Choice> best(double current, const std::vector<Candidate>& candidates);
};

}  // namespace zelvora
