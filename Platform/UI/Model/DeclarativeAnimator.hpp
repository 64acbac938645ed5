// DeclarativeAnimator: moves the drawn values of declarative nodes (opacity, offset, scale,
// foreground and background colours) from what they were to what a render made them, over a
// declarative animation on the project clock. A presentation is a pure function of the last
// changes and the time asked about, as a layer's is. Main actor only.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>

#include "Platform/Runtime/Clocks.hpp"
#include "Platform/UI/Model/ViewNode.hpp"

namespace zelvora::ui {

// What a node's drawn values are at one moment; colours resolved.
struct NodePresentation {
  double opacity = 1;
  Point offset;
  double scale = 1;
  std::optional<Color> foreground;
  std::optional<Color> background;
};

class DeclarativeAnimator {
 public:
  // The values a node asks to be drawn with.
  struct Values {
    double opacity = 1;
    Point offset;
    double scale = 1;
    std::optional<UiColor> foreground;
    std::optional<UiColor> background;
    static Values of(const ViewNode& node) { return {node.opacity, node.offset, node.scale, node.foreground, node.background}; }
  };

  // The node now asks for `values`: with an animation it moves there from where it is drawn at
  // `now`, without one it is there at once.
  void update(const std::string& identity, Values values, const std::optional<DeclarativeAnimation>& animation,
              runtime::Instant now, const ColorContext& context);
  // Whether the values differ from what the node asked for last (colours compared as resolved).
  bool differs(const std::string& identity, const Values& values, const ColorContext& context) const;
  // Forgets every node not listed.
  void keepOnly(const std::set<std::string>& identities);

  // None for a node never updated.
  std::optional<NodePresentation> presentation(const std::string& identity, runtime::Instant now,
                                               const ColorContext& context) const;
  bool isAnimating(runtime::Instant now) const;

 private:
  struct Track {
    Values from;
    Values to;
    runtime::Instant start{};
    std::optional<DeclarativeAnimation> animation;
  };
  static double progress(const Track& track, runtime::Instant now);
  static NodePresentation sample(const Track& track, runtime::Instant now, const ColorContext& context);

  std::map<std::string, Track> tracks_;
};

}  // namespace zelvora::ui
