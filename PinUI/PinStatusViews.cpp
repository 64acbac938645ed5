#include "PinUI/PinStatusViews.hpp"

#include "PinUI/DesignTokens.hpp"
#include "PinUI/PinColors.hpp"
#include "PinUI/PinFonts.hpp"

namespace zelvora {

using namespace ui;

namespace {

// The halo's two looks: at rest (where every pulse starts), fully expanded, and the still halo
// shown instead of the pulse under Reduce Motion.
constexpr double kRestScale = 1.15;
constexpr double kRestOpacity = 0.9;
constexpr double kExpandedScale = 1.9;
constexpr double kExpandedOpacity = 0.15;
constexpr double kStillScale = 1.5;
constexpr double kStillOpacity = 0.7;

PinStatusTone::Value toneOf(PinListStatus::Tone tone) {
  return tone == PinListStatus::Tone::stale ? PinStatusTone::stale : PinStatusTone::lost;
}

// A status view's symbol: caption size, hidden from accessibility (the text carries the meaning).
ViewNode statusSymbol(std::string symbol) {
  return SymbolImage(std::move(symbol)).withFont(PinFont::caption()).withForeground(PinColor::textSecondary());
}

}  // namespace

// --- Tones ---

PinStatusTone::PinStatusTone(StatusIndicator indicator) : value_(live) {
  switch (indicator) {
    case StatusIndicator::live: value_ = live; break;
    case StatusIndicator::neutral: value_ = neutral; break;
    case StatusIndicator::stale: value_ = stale; break;
    case StatusIndicator::lost: value_ = lost; break;
  }
}

PinStatusTone::PinStatusTone(PinListStatus::Tone tone) : value_(toneOf(tone)) {}

UiColor PinStatusTone::color() const {
  switch (value_) {
    case live: return PinColor::live();
    case neutral: return PinColor::neutral();
    case stale: return PinColor::stale();
    case lost: return PinColor::lost();
  }
  return PinColor::neutral();
}

UiColor PinStatusTone::strokeColor() const {
  switch (value_) {
    case live: return PinColor::liveStroke();
    case neutral: return PinColor::neutralStroke();
    case stale: return PinColor::staleStroke();
    case lost: return PinColor::lostStroke();
  }
  return PinColor::neutralStroke();
}

PinBannerTone::PinBannerTone(PinListStatus::Tone tone)
    : value_(tone == PinListStatus::Tone::stale ? stale : lost) {}

std::string PinBannerTone::symbol() const { return value_ == info ? "info.circle" : "exclamationmark.circle"; }

UiColor PinBannerTone::symbolColor() const {
  switch (value_) {
    case info: return PinColor::accent();
    case stale: return PinColor::stale();
    case lost: return PinColor::lost();
  }
  return PinColor::accent();
}

UiColor PinBannerTone::fill() const {
  switch (value_) {
    case info: return PinColor::accentSoft();
    case stale: return PinColor::staleSoft();
    case lost: return PinColor::lostSoft();
  }
  return PinColor::accentSoft();
}

UiColor PinBannerTone::border() const {
  switch (value_) {
    case info: return PinColor::accentStroke();
    case stale: return PinColor::staleStroke();
    case lost: return PinColor::lostStroke();
  }
  return PinColor::accentStroke();
}

// --- The status dot ---

double PinStatusDot::diameter(Size size) {
  switch (size) {
    case Size::medium: return PinMetrics::statusDotMedium;
    case Size::form: return PinMetrics::statusDotForm;
    case Size::large: return PinMetrics::statusDotLarge;
  }
  return PinMetrics::statusDotMedium;
}

bool PinStatusDot::shouldPulse(bool reduceMotion) const { return pulsing && tone == PinStatusTone::live && !reduceMotion; }

ViewNode PinStatusDot::body(const DeclarativeEnvironment& environment) const {
  const double d = diameter(size);
  const zelvora::Size frame{d, d};
  std::vector<ViewNode> layers;
  if (tone == PinStatusTone::live && pulsing) {
    const bool still = environment.reduceMotion;
    const bool breathes = shouldPulse(environment.reduceMotion);
    // The inner circle is plain at rest and carries the expanded look's share of the resting one;
    // its animation record starts the pulse from rest whenever the dot begins to breathe.
    auto pulse = Circle()
                     .withFill(PinColor::liveSoft())
                     .withFrame(frame)
                     .withScale(breathes ? kExpandedScale / kRestScale : 1)
                     .withOpacity(breathes ? kExpandedOpacity / kRestOpacity : 1)
                     .withAnimation(PinMotion::resolved(PinMotion::pulse(), environment.reduceMotion),
                                    breathes ? "expanded" : "rest")
                     .withId(haloPulseId);
    layers.push_back(ZStack({std::move(pulse)})
                         .withFrame(frame)
                         .withScale(still ? kStillScale : kRestScale)
                         .withOpacity(still ? kStillOpacity : kRestOpacity)
                         .withId(haloId));
  }
  layers.push_back(Circle().withFill(tone.color()).withFrame(frame).withId(coreId));
  if (size == Size::large) {
    layers.push_back(
        Circle().withStroke(PinColor::bgContent(), PinMetrics::statusDotRingWidth).withFrame(frame).withId(ringId));
  }
  return ZStack(std::move(layers)).withFrame(frame);
}

std::optional<PinStatusDot::Halo> PinStatusDot::haloPresentation(const DeclarativeHost& host, runtime::Instant now) {
  const auto outer = host.presentation(haloId, now);
  const auto inner = host.presentation(haloPulseId, now);
  if (!outer || !inner) return std::nullopt;
  return Halo{outer->scale * inner->scale, outer->opacity * inner->opacity};
}

// --- Status line, status text, banner ---

ViewNode PinStatusLine(PinStatusTone tone, std::string text) {
  auto line = StatusLine(StatusLeading::ofDot(tone.color()), std::move(text), std::nullopt, PinColor::textSecondary());
  line.children.front() = PinStatusDot{tone, PinStatusDot::Size::form, false}.body({});
  line.children.back().font = PinFont::caption();
  line.spacing = PinMetrics::statusLineDotGap;
  return line;
}

ViewNode PinStatusLineWithSymbol(std::string symbol, std::string text) {
  auto line = StatusLine(StatusLeading::ofSymbol(symbol), std::move(text), std::nullopt, PinColor::textSecondary());
  line.children.front() = statusSymbol(std::move(symbol));
  line.children.back().font = PinFont::caption();
  line.spacing = PinMetrics::statusLineDotGap;
  return line;
}

ViewNode PinStatusLine(const PinFormStatus& status) { return PinStatusLine(status.tone, status.text); }

namespace {

ViewNode statusText(std::optional<ViewNode> leading, double spacing, FontSpec font, std::string text) {
  std::vector<ViewNode> parts;
  if (leading) parts.push_back(std::move(*leading));
  parts.push_back(Text(std::move(text)).withFont(font).withLineLimit(1));
  return HStack(std::move(parts), spacing).withForeground(PinColor::textSecondary()).withFixedSize(true, false);
}

}  // namespace

ViewNode PinStatusText(PinStatusTone tone, std::string text) {
  return statusText(PinStatusDot{tone, PinStatusDot::Size::medium, false}.body({}), PinMetrics::statusLineDotGap,
                    PinFont::callout(), std::move(text));
}

ViewNode PinStatusTextWithSymbol(std::string symbol, std::string text) {
  return statusText(statusSymbol(std::move(symbol)), PinSpacing::xxs, PinFont::callout(), std::move(text));
}

ViewNode PinStatusText(std::string text) {
  return statusText(std::nullopt, PinSpacing::xxs, PinFont::body(), std::move(text));
}

ViewNode PinBanner(PinBannerTone tone, std::string title, std::string detail, std::optional<ViewNode> action) {
  BannerStyle style;
  style.symbol = tone.symbol();
  style.symbolColor = tone.symbolColor();
  style.fill = tone.fill();
  style.border = tone.border();
  style.titleColor = PinColor::textPrimary();
  style.detailColor = PinColor::textBannerDetail();
  auto banner = Banner(style, std::move(title), std::move(detail), std::move(action));
  // The banner node holds: symbol, the title over the detail, the spacer, then the action.
  banner.children[0].font = PinFont::bannerSymbol();
  auto& texts = banner.children[1].children;
  texts[0].font = PinFont::headline();
  texts[1].font = PinFont::caption();
  banner.spacing = PinSpacing::sm;
  banner.padding = EdgeInsets::symmetric(PinSpacing::sm, 10);
  banner.cornerRadius = PinRadius::lg;
  banner.borderWidth = PinMetrics::hairline;
  return banner;
}

}  // namespace zelvora
