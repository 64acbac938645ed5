#include "Platform/UI/Model/LayerAnimation.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "Platform/UI/Model/LayerState.hpp"

namespace zelvora::ui {

namespace {

double mix(double from, double to, double share) { return from + (to - from) * share; }

std::optional<AnimValue> interpolate(const AnimValue& from, const AnimValue& to, double share) {
  if (from.index() != to.index()) return std::nullopt;
  if (const auto* a = std::get_if<double>(&from)) return mix(*a, std::get<double>(to), share);
  if (const auto* a = std::get_if<Point>(&from)) {
    const auto& b = std::get<Point>(to);
    return Point{mix(a->x, b.x, share), mix(a->y, b.y, share)};
  }
  if (const auto* a = std::get_if<Color>(&from)) {
    const auto& b = std::get<Color>(to);
    return Color{mix(a->red, b.red, share), mix(a->green, b.green, share), mix(a->blue, b.blue, share),
                 mix(a->alpha, b.alpha, share)};
  }
  return Transform3D::interpolate(std::get<Transform3D>(from), std::get<Transform3D>(to), share);
}

std::optional<AnimValue> add(const AnimValue& value, const AnimValue& by) {
  if (value.index() != by.index()) return std::nullopt;
  if (const auto* a = std::get_if<double>(&value)) return *a + std::get<double>(by);
  if (const auto* a = std::get_if<Point>(&value)) {
    const auto& b = std::get<Point>(by);
    return Point{a->x + b.x, a->y + b.y};
  }
  if (const auto* a = std::get_if<Color>(&value)) {
    const auto& b = std::get<Color>(by);
    return Color{a->red + b.red, a->green + b.green, a->blue + b.blue, a->alpha + b.alpha};
  }
  return std::get<Transform3D>(value).concat(std::get<Transform3D>(by));
}

// Where in one pass the animation stands: seconds into the pass, or none outside its time.
std::optional<double> passTime(const AnimationTiming& timing, double elapsed) {
  const double duration = timing.duration > 0 ? timing.duration : 1e-9;
  const double t = elapsed - timing.beginOffset;
  const bool fillsBackwards = timing.fillMode == FillMode::backwards || timing.fillMode == FillMode::both;
  const bool fillsForwards = timing.fillMode == FillMode::forwards || timing.fillMode == FillMode::both;
  if (t < 0) return fillsBackwards ? std::optional(0.0) : std::nullopt;
  const double active = timing.activeDuration();
  if (t >= active) {
    if (!fillsForwards) return std::nullopt;
    return timing.autoreverses ? 0.0 : duration;
  }
  const double cycle = duration * (timing.autoreverses ? 2 : 1);
  double u = std::fmod(t, cycle);
  if (timing.autoreverses && u > duration) u = cycle - u;
  return u;
}

AnimValue keyframeValue(const KeyframeAnimation& keyframes, double share) {
  const auto& values = keyframes.values;
  if (values.size() == 1) return values.front();
  std::vector<double> times;
  if (keyframes.keyTimes && keyframes.keyTimes->size() == values.size()) {
    times = *keyframes.keyTimes;
  } else {
    for (std::size_t index = 0; index < values.size(); ++index) times.push_back(double(index) / double(values.size() - 1));
  }
  if (share <= times.front()) return values.front();
  for (std::size_t index = 1; index < values.size(); ++index) {
    if (share <= times[index]) {
      const double span = times[index] - times[index - 1];
      const double local = span > 0 ? (share - times[index - 1]) / span : 1;
      return interpolate(values[index - 1], values[index], local).value_or(values[index]);
    }
  }
  return values.back();
}

}  // namespace

std::optional<KeyPath> parseKeyPath(std::string_view text) {
  static const std::map<std::string, KeyPath, std::less<>> names{
      {"opacity", KeyPath::opacity},
      {"transform", KeyPath::transform},
      {"transform.scale", KeyPath::transformScale},
      {"transform.scale.x", KeyPath::transformScaleX},
      {"transform.scale.y", KeyPath::transformScaleY},
      {"transform.translation.x", KeyPath::transformTranslationX},
      {"transform.translation.y", KeyPath::transformTranslationY},
      {"position", KeyPath::position},
      {"backgroundColor", KeyPath::backgroundColor},
      {"borderColor", KeyPath::borderColor},
      {"borderWidth", KeyPath::borderWidth},
      {"cornerRadius", KeyPath::cornerRadius},
      {"shadowOpacity", KeyPath::shadowOpacity},
  };
  const auto found = names.find(text);
  if (found == names.end()) return std::nullopt;
  return found->second;
}

double AnimationTiming::activeDuration() const {
  const double pass = std::max(duration, 0.0) * (autoreverses ? 2 : 1);
  if (std::isinf(repeatCount)) return std::numeric_limits<double>::infinity();
  return pass * std::max(repeatCount, 0.0);
}

Animation Animation::basic(KeyPath keyPath, std::optional<AnimValue> from, std::optional<AnimValue> to, double duration) {
  Animation animation{BasicAnimation{keyPath, std::move(from), std::move(to), std::nullopt}, {}, {}};
  animation.timing.duration = duration;
  return animation;
}

Animation Animation::keyframes(KeyPath keyPath, std::vector<AnimValue> values, double duration,
                               std::optional<std::vector<double>> keyTimes) {
  Animation animation{KeyframeAnimation{keyPath, std::move(values), std::move(keyTimes)}, {}, {}};
  animation.timing.duration = duration;
  return animation;
}

Animation Animation::spring(KeyPath keyPath, std::optional<AnimValue> from, std::optional<AnimValue> to, Spring spring) {
  Animation animation{SpringAnimation{keyPath, std::move(from), std::move(to), spring}, {}, {}};
  animation.timing.duration = spring.settlingDuration();
  return animation;
}

Animation Animation::group(std::vector<Animation> animations, double duration) {
  Animation animation{AnimationGroup{std::move(animations)}, {}, {}};
  animation.timing.duration = duration;
  return animation;
}

AnimValue readKeyPath(const LayerState& state, KeyPath keyPath) {
  switch (keyPath) {
    case KeyPath::opacity: return state.opacity;
    case KeyPath::transform: return state.transform;
    case KeyPath::transformScale:
    case KeyPath::transformScaleX: return state.transform.m[0][0];
    case KeyPath::transformScaleY: return state.transform.m[1][1];
    case KeyPath::transformTranslationX: return state.transform.m[3][0];
    case KeyPath::transformTranslationY: return state.transform.m[3][1];
    case KeyPath::position: return state.position;
    case KeyPath::backgroundColor: return state.backgroundColor.value_or(Color::clear());
    case KeyPath::borderColor: return state.borderColor.value_or(Color::clear());
    case KeyPath::borderWidth: return state.borderWidth;
    case KeyPath::cornerRadius: return state.cornerRadius;
    case KeyPath::shadowOpacity: return state.shadowOpacity;
  }
  return 0.0;
}

void writeKeyPath(LayerState& state, KeyPath keyPath, const AnimValue& value) {
  const auto* number = std::get_if<double>(&value);
  switch (keyPath) {
    case KeyPath::opacity:
      if (number) state.opacity = *number;
      return;
    case KeyPath::transform:
      if (const auto* t = std::get_if<Transform3D>(&value)) state.transform = *t;
      return;
    case KeyPath::transformScale:
      if (number) state.transform.m[0][0] = state.transform.m[1][1] = state.transform.m[2][2] = *number;
      return;
    case KeyPath::transformScaleX:
      if (number) state.transform.m[0][0] = *number;
      return;
    case KeyPath::transformScaleY:
      if (number) state.transform.m[1][1] = *number;
      return;
    case KeyPath::transformTranslationX:
      if (number) state.transform.m[3][0] = *number;
      return;
    case KeyPath::transformTranslationY:
      if (number) state.transform.m[3][1] = *number;
      return;
    case KeyPath::position:
      if (const auto* p = std::get_if<Point>(&value)) state.position = *p;
      return;
    case KeyPath::backgroundColor:
      if (const auto* c = std::get_if<Color>(&value)) state.backgroundColor = *c;
      return;
    case KeyPath::borderColor:
      if (const auto* c = std::get_if<Color>(&value)) state.borderColor = *c;
      return;
    case KeyPath::borderWidth:
      if (number) state.borderWidth = *number;
      return;
    case KeyPath::cornerRadius:
      if (number) state.cornerRadius = *number;
      return;
    case KeyPath::shadowOpacity:
      if (number) state.shadowOpacity = *number;
      return;
  }
}

void applyAnimation(const Animation& animation, double elapsed, const LayerState& model, LayerState& state) {
  const auto time = passTime(animation.timing, elapsed);
  if (!time) return;
  const double duration = animation.timing.duration > 0 ? animation.timing.duration : 1e-9;
  const double share = animation.timing.curve.value(*time / duration);
  if (const auto* basic = std::get_if<BasicAnimation>(&animation.kind)) {
    const auto current = readKeyPath(state, basic->keyPath);
    const auto from = basic->from.value_or(current);
    std::optional<AnimValue> to = basic->to;
    if (!to && basic->by) to = add(from, *basic->by);
    if (!to) to = readKeyPath(model, basic->keyPath);
    if (auto value = interpolate(from, *to, share)) writeKeyPath(state, basic->keyPath, *value);
  } else if (const auto* keyframes = std::get_if<KeyframeAnimation>(&animation.kind)) {
    if (!keyframes->values.empty()) writeKeyPath(state, keyframes->keyPath, keyframeValue(*keyframes, share));
  } else if (const auto* spring = std::get_if<SpringAnimation>(&animation.kind)) {
    const auto from = spring->from.value_or(readKeyPath(state, spring->keyPath));
    const auto to = spring->to.value_or(readKeyPath(model, spring->keyPath));
    if (auto value = interpolate(from, to, spring->spring.progress(*time))) writeKeyPath(state, spring->keyPath, *value);
  } else if (const auto* group = std::get_if<AnimationGroup>(&animation.kind)) {
    for (const auto& child : group->animations) applyAnimation(child, *time, model, state);
  }
}

}  // namespace zelvora::ui
