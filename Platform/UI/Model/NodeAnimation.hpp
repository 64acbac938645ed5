// NodeAnimation: the drawn values of one declarative node (opacity, offset, scale, foreground and
// background colours) and how they move from what they were to what a render made them, over a
// declarative animation on the project clock. A presentation is a pure function of the last change
// and the time asked about, as a layer's is. Main actor only.
#pragma once

#include <optional>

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

class NodeAnimation {
 public:
  // The values a node asks to be drawn with.
  struct Values {
    double opacity = 1;
    Point offset;
    double scale = 1;
    std::optional<UiColor> foreground;
    std::optional<UiColor> background;

    static Values of(const ViewNode& node) { return {node.opacity, node.offset, node.scale, node.foreground, node.background}; }
    // Fully opaque, in place, unscaled and uncoloured: what a node without modifiers shows.
    bool isPlain() const { return opacity == 1 && offset == Point{} && scale == 1 && !foreground && !background; }
  };

  // Starts plain and still.
  NodeAnimation();

  // The node now asks for `values`: with an animation it moves there from where it is drawn at
  // `now`, without one it is there at once.
  void update(Values values, const std::optional<DeclarativeAnimation>& animation, runtime::Instant now,
              const ColorContext& context);
  // Whether the values differ from what the node asked for last (colours compared as resolved).
  bool differs(const Values& values, const ColorContext& context) const;
  const Values& target() const { return to_; }

  NodePresentation presentation(runtime::Instant now, const ColorContext& context) const;
  bool isAnimating(runtime::Instant now) const;

 private:
  double progress(runtime::Instant now) const;

  Values from_;
  Values to_;
  runtime::Instant start_{};
  std::optional<DeclarativeAnimation> animation_;
};

}  // namespace zelvora::ui
