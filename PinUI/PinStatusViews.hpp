// The status vocabulary for declarative views: the tones of status dots and banners, the status a
// form row carries, and the small views built on them (the status dot with its live pulse, the
// status line, the one-line status text and the banner). Node builders; main actor only.
#pragma once

#include <optional>
#include <string>

#include "PinUI/PinListStatus.hpp"
#include "PinUI/StatusIndicator.hpp"
#include "Platform/UI/Model/DeclarativeHost.hpp"
#include "Platform/UI/Model/ViewNode.hpp"

namespace zelvora {

// The colour set of a status dot: one for each indicator level.
class PinStatusTone {
 public:
  enum Value { live, neutral, stale, lost };

  constexpr PinStatusTone(Value value) : value_(value) {}  // NOLINT: reads as the enumeration
  explicit PinStatusTone(StatusIndicator indicator);
  explicit PinStatusTone(PinListStatus::Tone tone);

  constexpr Value value() const { return value_; }
  ui::UiColor color() const;
  ui::UiColor strokeColor() const;

  friend constexpr bool operator==(PinStatusTone, PinStatusTone) = default;

 private:
  Value value_;
};

// The look of a banner: informative, or a stale or lost pin's.
class PinBannerTone {
 public:
  enum Value { info, stale, lost };

  constexpr PinBannerTone(Value value) : value_(value) {}  // NOLINT: reads as the enumeration
  explicit PinBannerTone(PinListStatus::Tone tone);

  constexpr Value value() const { return value_; }
  std::string symbol() const;
  ui::UiColor symbolColor() const;
  ui::UiColor fill() const;
  ui::UiColor border() const;

  friend constexpr bool operator==(PinBannerTone, PinBannerTone) = default;

 private:
  Value value_;
};

// What a settings form row shows under its title: a tone and an already localised text.
struct PinFormStatus {
  PinStatusTone tone;
  std::string text;
  friend bool operator==(const PinFormStatus&, const PinFormStatus&) = default;
};

// A status dot of one of three diameters. A live dot that may pulse carries a halo in the soft live
// colour: still at 1.5 times its size and opacity 0.7 under Reduce Motion, otherwise breathing
// between (scale 1.15, opacity 0.9) and (1.9, 0.15) over the pulse animation. The halo never
// changes the dot's layout size. Reduce Motion is read from the environment at every render.
//
// The halo is two nodes over the dot's frame: the outer one holds the resting look (1.15, 0.9, or
// the still halo), the inner one moves from plain to the expanded look's share of it, so the pulse
// always starts from the resting look, also when Reduce Motion is turned off.
struct PinStatusDot {
  enum class Size { medium, form, large };

  // Identities of the parts, for painters and tests.
  static constexpr const char* haloId = "statusDot.halo";
  static constexpr const char* haloPulseId = "statusDot.halo.pulse";
  static constexpr const char* coreId = "statusDot.core";
  static constexpr const char* ringId = "statusDot.ring";

  PinStatusTone tone;
  Size size;
  bool pulsing;

  static double diameter(Size size);
  // Whether the dot breathes: live, pulsing and motion not reduced.
  bool shouldPulse(bool reduceMotion) const;
  ui::ViewNode body(const ui::DeclarativeEnvironment& environment) const;

  // The halo as drawn at `now` (its two nodes' scales and opacities multiplied); none when the body
  // of `host` shows no halo.
  struct Halo {
    double scale = 1;
    double opacity = 1;
  };
  static std::optional<Halo> haloPresentation(const ui::DeclarativeHost& host, runtime::Instant now);
};

// A status with a form-size dot or a symbol before a caption text that wraps onto as many lines as
// it needs.
ui::ViewNode PinStatusLine(PinStatusTone tone, std::string text);
ui::ViewNode PinStatusLineWithSymbol(std::string symbol, std::string text);
ui::ViewNode PinStatusLine(const PinFormStatus& status);

// A one-line status at its ideal width: a medium dot (6 pt gap, callout font), a symbol (4 pt gap,
// callout font) or the text alone (body font).
ui::ViewNode PinStatusText(PinStatusTone tone, std::string text);
ui::ViewNode PinStatusTextWithSymbol(std::string symbol, std::string text);
ui::ViewNode PinStatusText(std::string text);

// An inline notice in the tone's colours: symbol, title over a wrapping detail, and the action
// stretched to the row's height when there is one.
ui::ViewNode PinBanner(PinBannerTone tone, std::string title, std::string detail,
                       std::optional<ui::ViewNode> action = std::nullopt);

}  // namespace zelvora
