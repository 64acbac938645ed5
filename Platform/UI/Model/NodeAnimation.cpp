#include "Platform/UI/Model/NodeAnimation.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace zelvora::ui {

namespace {

double between(double from, double to, double share) { return from + (to - from) * share; }

std::optional<Color> resolved(const std::optional<UiColor>& color, const ColorContext& context) {
  if (!color) return std::nullopt;
  return color->resolved(context);
}

// A colour that comes or goes fades in or out from its own hue.
std::optional<Color> blend(const std::optional<Color>& from, const std::optional<Color>& to, double share) {
  if (from && to) return from->blended(std::clamp(share, 0.0, 1.0), *to).value_or(*to);
  if (to) return to->withAlpha(to->alpha * share);
  if (from && share < 1) return from->withAlpha(from->alpha * (1 - share));
  return std::nullopt;
}

double seconds(runtime::Duration duration) { return std::chrono::duration<double>(duration).count(); }

}  // namespace

NodeAnimation::NodeAnimation() = default;

double NodeAnimation::progress(runtime::Instant now) const {
  if (!animation_ || animation_->duration <= 0) return 1;
  const double elapsed = seconds(now - start_) / animation_->duration;
  if (elapsed <= 0) return 0;
  double share = elapsed;
  if (animation_->repeatsForever) {
    share = std::fmod(elapsed, 1.0);
    if (animation_->autoreverses && static_cast<long long>(std::floor(elapsed)) % 2 == 1) share = 1 - share;
  } else if (elapsed >= 1) {
    return 1;
  }
  return animation_->curve.value(share);
}

NodePresentation NodeAnimation::presentation(runtime::Instant now, const ColorContext& context) const {
  const double share = progress(now);
  NodePresentation presented;
  presented.opacity = between(from_.opacity, to_.opacity, share);
  presented.offset = {between(from_.offset.x, to_.offset.x, share), between(from_.offset.y, to_.offset.y, share)};
  presented.scale = between(from_.scale, to_.scale, share);
  presented.foreground = blend(resolved(from_.foreground, context), resolved(to_.foreground, context), share);
  presented.background = blend(resolved(from_.background, context), resolved(to_.background, context), share);
  return presented;
}

void NodeAnimation::update(Values values, const std::optional<DeclarativeAnimation>& animation, runtime::Instant now,
                           const ColorContext& context) {
  if (animation) {
    // From where it is drawn now, so an interrupted animation turns without a jump.
    const NodePresentation current = presentation(now, context);
    from_ = Values{current.opacity, current.offset, current.scale, std::nullopt, std::nullopt};
    if (current.foreground) from_.foreground = UiColor::fixed(*current.foreground);
    if (current.background) from_.background = UiColor::fixed(*current.background);
  } else {
    from_ = values;
  }
  to_ = std::move(values);
  start_ = now;
  animation_ = animation;
}

bool NodeAnimation::differs(const Values& values, const ColorContext& context) const {
  return to_.opacity != values.opacity || to_.offset != values.offset || to_.scale != values.scale ||
         resolved(to_.foreground, context) != resolved(values.foreground, context) ||
         resolved(to_.background, context) != resolved(values.background, context);
}

bool NodeAnimation::isAnimating(runtime::Instant now) const {
  if (!animation_) return false;
  return animation_->repeatsForever || seconds(now - start_) < animation_->duration;
}

}  // namespace zelvora::ui
