// Layer animations: basic (from, to, by), keyframe, spring and group, each with its timing
// (duration, begin offset, curve, repeats, autoreverse, fill mode, removal on completion). Key paths
// are a typed set parsed from the layer system's strings. evaluate() gives an animation's value at
// a time; the layer applies them in the order they were added. Plain values, main actor only.
#pragma once

#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

#include "Platform/Geometry/Rect.hpp"
#include "Platform/UI/Model/Color.hpp"
#include "Platform/UI/Model/CubicBezier.hpp"
#include "Platform/UI/Model/Spring.hpp"
#include "Platform/UI/Model/Transform3D.hpp"

namespace zelvora::ui {

enum class KeyPath {
  opacity,
  transform,
  transformScale,
  transformScaleX,
  transformScaleY,
  transformTranslationX,
  transformTranslationY,
  position,
  backgroundColor,
  borderColor,
  borderWidth,
  cornerRadius,
  shadowOpacity,
};

// "opacity", "transform", "transform.scale", "transform.scale.x", "transform.scale.y",
// "transform.translation.x", "transform.translation.y", "position", "backgroundColor",
// "borderColor", "borderWidth", "cornerRadius", "shadowOpacity"; none for anything else.
std::optional<KeyPath> parseKeyPath(std::string_view text);

using AnimValue = std::variant<double, Transform3D, Point, Color>;

enum class FillMode { removed, forwards, backwards, both };

struct AnimationTiming {
  double duration = 0.25;  // seconds of one pass
  double beginOffset = 0;  // seconds after being added
  CubicBezier curve = CubicBezier::linear();
  double repeatCount = 1;  // passes; infinity repeats without end
  bool autoreverses = false;
  FillMode fillMode = FillMode::removed;
  bool isRemovedOnCompletion = true;

  static constexpr double forever = std::numeric_limits<double>::infinity();
  // The whole active time; infinite for endless repeats.
  double activeDuration() const;
};

struct BasicAnimation {
  KeyPath keyPath;
  std::optional<AnimValue> from;
  std::optional<AnimValue> to;
  std::optional<AnimValue> by;
};

struct KeyframeAnimation {
  KeyPath keyPath;
  std::vector<AnimValue> values;
  std::optional<std::vector<double>> keyTimes;  // 0...1, one per value; evenly spaced when absent
};

struct SpringAnimation {
  KeyPath keyPath;
  std::optional<AnimValue> from;
  std::optional<AnimValue> to;
  Spring spring;
};

struct Animation;
struct AnimationGroup {
  std::vector<Animation> animations;
};

struct Animation {
  std::variant<BasicAnimation, KeyframeAnimation, SpringAnimation, AnimationGroup> kind;
  AnimationTiming timing;
  // Called once when the animation stops: true when it ran to its end, false when removed first.
  std::function<void(bool finished)> onStop;

  static Animation basic(KeyPath keyPath, std::optional<AnimValue> from, std::optional<AnimValue> to, double duration);
  static Animation keyframes(KeyPath keyPath, std::vector<AnimValue> values, double duration,
                             std::optional<std::vector<double>> keyTimes = std::nullopt);
  // The duration is the spring's own settling duration.
  static Animation spring(KeyPath keyPath, std::optional<AnimValue> from, std::optional<AnimValue> to, Spring spring);
  static Animation group(std::vector<Animation> animations, double duration);
};

// Reads and writes one key path of a set of layer values.
struct LayerState;
AnimValue readKeyPath(const LayerState& state, KeyPath keyPath);
void writeKeyPath(LayerState& state, KeyPath keyPath, const AnimValue& value);

// Applies `animation` to `state` at `elapsed` seconds since it was added (the state already holds
// the model value and the animations added before). Nothing changes outside its active time unless
// its fill mode holds it.
void applyAnimation(const Animation& animation, double elapsed, const LayerState& model, LayerState& state);

}  // namespace zelvora::ui
