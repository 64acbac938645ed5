#include "Platform/UI/Model/DeclarativeAnimator.hpp"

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

}  // namespace

double DeclarativeAnimator::progress(const Track& track, runtime::Instant now) {
  if (!track.animation || track.animation->duration <= 0) return 1;
  const double elapsed = std::chrono::duration<double>(now - track.start).count() / track.animation->duration;
  if (elapsed <= 0) return 0;
  double share = elapsed;
  if (track.animation->repeatsForever) {
    share = std::fmod(elapsed, 1.0);
    if (track.animation->autoreverses && static_cast<long long>(std::floor(elapsed)) % 2 == 1) share = 1 - share;
  } else if (elapsed >= 1) {
    return 1;
  }
  return track.animation->curve.value(share);
}

NodePresentation DeclarativeAnimator::sample(const Track& track, runtime::Instant now, const ColorContext& context) {
  const double share = progress(track, now);
  NodePresentation presented;
  presented.opacity = between(track.from.opacity, track.to.opacity, share);
  presented.offset = {between(track.from.offset.x, track.to.offset.x, share),
                      between(track.from.offset.y, track.to.offset.y, share)};
  presented.scale = between(track.from.scale, track.to.scale, share);
  presented.foreground = blend(resolved(track.from.foreground, context), resolved(track.to.foreground, context), share);
  presented.background = blend(resolved(track.from.background, context), resolved(track.to.background, context), share);
  return presented;
}

void DeclarativeAnimator::update(const std::string& identity, Values values,
                                 const std::optional<DeclarativeAnimation>& animation, runtime::Instant now,
                                 const ColorContext& context) {
  auto found = tracks_.find(identity);
  if (found == tracks_.end() || !animation) {
    tracks_[identity] = Track{values, std::move(values), now, std::nullopt};
    return;
  }
  // From where it is drawn now, so an interrupted animation turns without a jump.
  const NodePresentation current = sample(found->second, now, context);
  Values from{current.opacity, current.offset, current.scale, std::nullopt, std::nullopt};
  if (current.foreground) from.foreground = UiColor::fixed(*current.foreground);
  if (current.background) from.background = UiColor::fixed(*current.background);
  found->second = Track{std::move(from), std::move(values), now, animation};
}

bool DeclarativeAnimator::differs(const std::string& identity, const Values& values, const ColorContext& context) const {
  const auto found = tracks_.find(identity);
  if (found == tracks_.end()) return false;
  const Values& last = found->second.to;
  return last.opacity != values.opacity || last.offset != values.offset || last.scale != values.scale ||
         resolved(last.foreground, context) != resolved(values.foreground, context) ||
         resolved(last.background, context) != resolved(values.background, context);
}

void DeclarativeAnimator::keepOnly(const std::set<std::string>& identities) {
  std::erase_if(tracks_, [&](const auto& entry) { return !identities.contains(entry.first); });
}

std::optional<NodePresentation> DeclarativeAnimator::presentation(const std::string& identity, runtime::Instant now,
                                                                  const ColorContext& context) const {
  const auto found = tracks_.find(identity);
  if (found == tracks_.end()) return std::nullopt;
  return sample(found->second, now, context);
}

bool DeclarativeAnimator::isAnimating(runtime::Instant now) const {
  for (const auto& [identity, track] : tracks_) {
    if (!track.animation) continue;
    if (track.animation->repeatsForever) return true;
    if (std::chrono::duration<double>(now - track.start).count() < track.animation->duration) return true;
  }
  return false;
}

}  // namespace zelvora::ui
