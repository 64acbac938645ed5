// DeckGeometry: where deck furniture goes on screen: which screens form the outer column at the
// left or right edge, where a collapsed deck's handle sits, how handles stacked at one edge avoid
// each other, where an expanded deck's members go beside their handle, whether a dragged pin frame
// should dock, how much room the top member's toolbar lacks, and in which zone the pointer is.
// Pure functions over screens given as values (their visible frames, in the caller's order), in
// global screen coordinates (bottom-left origin, y up). Any thread.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "PinCore/PinDeck.hpp"
#include "PinUI/DesignTokens.hpp"
#include "PinUI/Snapping.hpp"
#include "Platform/Geometry/Rect.hpp"

namespace zelvora {

struct DeckGeometry {
  DeckGeometry() = delete;

  // Between a handle and its expanded column, and between that column and the screen's edges: the
  // gap snapping keeps between pin frames.
  static constexpr double gap = Snapping::gap;
  // A handle keeps this distance from its screen's bottom and top; the edge glow is inset by it.
  static constexpr double verticalMargin = 48;
  // A pointer this close inside a screen's left or right side pushes against that side.
  static constexpr double edgePushSlop = 2;
  // The share of a dragged frame's width that must hang past an edge to offer docking there.
  static constexpr double dockThreshold = 0.4;
  // Between two handles stacked in one column.
  static constexpr double handleSpacing = 8;
  // Room above an expanded deck's top member for that member's toolbar.
  static constexpr double toolbarClearance = PinMetrics::toolbarHeight + 2 * PinMetrics::toolbarOffset;

  enum class HoverZone {
    onDeck,          // on the handle, on a member or in the band between them (each grown by the slack)
    betweenMembers,  // inside the members' bounding box but on none of them
    outside,
  };

  struct ToolbarRoom {
    double handleLift = 0;  // how far the handle rises within its screen
    double groupDrop = 0;   // how far the members go down for the rest
    friend bool operator==(const ToolbarRoom&, const ToolbarRoom&) = default;
  };

  // No other screen lies beyond that side of `screen` at the same height (1 pt of tolerance for
  // screens that touch or overlap by a fraction). True among no screens.
  static bool isOuterEdge(DockEdge edge, const Rect& screen, const std::vector<Rect>& screens);
  // The screens whose side at the edge is outer and lies farthest out (compared exactly), in input
  // order.
  static std::vector<Rect> edgeColumn(DockEdge edge, const std::vector<Rect>& screens);
  // The union of the edge column; none when it is empty.
  static std::optional<Rect> edgeSpan(DockEdge edge, const std::vector<Rect>& screens);
  // The column screen holding y (both ends inclusive), else the one whose centre is nearest (the
  // earlier on a tie); without y the first column screen.
  static std::optional<Rect> dockScreen(DockEdge edge, std::optional<double> y, const std::vector<Rect>& screens);
  // How far y lies down the rectangle, from 0 at its top to 1 at its bottom; 0.4 for a rectangle
  // without height or a result that is no number.
  static double ratio(double y, const Rect& rect);
  static std::optional<DockPlacement> placement(DockEdge edge, double top, const std::vector<Rect>& screens);
  // The placement a pin dragged to `frame` would dock at: far enough past an outer side, or pushed
  // against it by the pointer; the right side of each screen is tried before its left.
  static std::optional<DockPlacement> dockTarget(const Rect& frame, std::optional<Point> mouse,
                                                 const std::vector<Rect>& screens);
  // A collapsed deck's handle: at its screen's outer side, its top at the placement, kept 48 pt
  // from the screen's bottom and top (the bottom wins on a short screen).
  static std::optional<Rect> handleFrame(Size size, const DockPlacement& placement, const std::vector<Rect>& screens);

  // Handles of one edge moved down so that none overlaps the one above it in its column (columns
  // by the outer side, to the nearest whole point). A repeated key keeps the frame placed last.
  template <class Key>
  static std::map<Key, Rect> stacked(const std::vector<std::pair<Key, Rect>>& handles, DockEdge edge) {
    std::vector<Rect> frames;
    frames.reserve(handles.size());
    for (const auto& handle : handles) frames.push_back(handle.second);
    std::map<Key, Rect> result;
    for (const auto& [index, frame] : stackedFrames(frames, edge)) result.insert_or_assign(handles[index].first, frame);
    return result;
  }

  // The members of an expanded deck moved together into a column at the edge beside the handle:
  // below it, or above it when that would reach too low, kept `gap` inside the screen.
  template <class Key>
  static std::map<Key, Rect> expandedFrames(const std::map<Key, Rect>& frames, const Rect& handle, DockEdge edge,
                                            const Rect& screen) {
    Rect all = Rect::null();
    for (const auto& entry : frames) all = all.unionWith(entry.second);
    std::map<Key, Rect> result;
    if (frames.empty()) return result;
    const Size shift = expansionShift(all, handle, edge, screen);
    for (const auto& [key, frame] : frames) result.emplace(key, frame.offsetBy(shift.width, shift.height));
    return result;
  }

  static ToolbarRoom toolbarRoom(const Rect& handle, const Rect& group, const Rect& screen);
  static HoverZone hoverZone(Point point, const Rect& handle, const std::vector<Rect>& members, double slack);

  // The frames in stacking order (highest top first, ties in input order), each with its input index
  // and its place after stacking.
  static std::vector<std::pair<std::size_t, Rect>> stackedFrames(const std::vector<Rect>& frames, DockEdge edge);
  // How far the members' union moves to hang in the column beside the handle.
  static Size expansionShift(const Rect& members, const Rect& handle, DockEdge edge, const Rect& screen);
};

}  // namespace zelvora
