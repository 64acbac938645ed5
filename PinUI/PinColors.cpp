#include "PinUI/PinColors.hpp"

namespace zelvora {

using ui::Color;
using ui::SystemColor;
using ui::UiColor;

namespace {

// A dynamic token from its light and dark colours.
UiColor lightDark(UiColor light, UiColor dark) {
  return UiColor::dynamic([light = std::move(light), dark = std::move(dark)](bool isDark) { return isDark ? dark : light; });
}

}  // namespace

UiColor PinNSColor::accent() { return UiColor::system(SystemColor::controlAccent); }
UiColor PinNSColor::onAccent() { return UiColor::fixed(Color::white()); }
UiColor PinNSColor::accentSoft() { return lightDark(UiColor::system(SystemColor::controlAccent).withAlpha(0.14),
                   UiColor::system(SystemColor::controlAccent).withAlpha(0.24)); }
UiColor PinNSColor::accentStroke() { return lightDark(UiColor::system(SystemColor::controlAccent).withAlpha(0.25),
                   UiColor::system(SystemColor::controlAccent).withAlpha(0.32)); }
UiColor PinNSColor::accentFocusRing() { return lightDark(UiColor::system(SystemColor::controlAccent).withAlpha(0.35),
                   UiColor::system(SystemColor::controlAccent).withAlpha(0.45)); }
UiColor PinNSColor::live() { return UiColor::system(SystemColor::systemGreen); }
UiColor PinNSColor::neutral() { return UiColor::system(SystemColor::systemGray); }
UiColor PinNSColor::stale() { return UiColor::system(SystemColor::systemOrange); }
UiColor PinNSColor::lost() { return UiColor::system(SystemColor::systemRed); }
UiColor PinNSColor::liveSoft() { return lightDark(UiColor::system(SystemColor::systemGreen).withAlpha(0.12),
                   UiColor::system(SystemColor::systemGreen).withAlpha(0.16)); }
UiColor PinNSColor::staleSoft() { return lightDark(UiColor::system(SystemColor::systemOrange).withAlpha(0.10),
                   UiColor::system(SystemColor::systemOrange).withAlpha(0.16)); }
UiColor PinNSColor::lostSoft() { return lightDark(UiColor::system(SystemColor::systemRed).withAlpha(0.08),
                   UiColor::system(SystemColor::systemRed).withAlpha(0.16)); }
UiColor PinNSColor::liveStroke() { return lightDark(UiColor::system(SystemColor::systemGreen).withAlpha(0.22),
                   UiColor::system(SystemColor::systemGreen).withAlpha(0.28)); }
UiColor PinNSColor::neutralStroke() { return lightDark(UiColor::system(SystemColor::systemGray).withAlpha(0.22),
                   UiColor::system(SystemColor::systemGray).withAlpha(0.28)); }
UiColor PinNSColor::staleStroke() { return lightDark(UiColor::system(SystemColor::systemOrange).withAlpha(0.22),
                   UiColor::system(SystemColor::systemOrange).withAlpha(0.28)); }
UiColor PinNSColor::lostStroke() { return lightDark(UiColor::system(SystemColor::systemRed).withAlpha(0.22),
                   UiColor::system(SystemColor::systemRed).withAlpha(0.28)); }
UiColor PinNSColor::bgWindow() { return UiColor::system(SystemColor::windowBackground); }
UiColor PinNSColor::bgContent() { return UiColor::system(SystemColor::textBackground); }
UiColor PinNSColor::bgGroup() { return lightDark(UiColor::fixed(Color::black().withAlpha(0.035)),
                   UiColor::fixed(Color::white().withAlpha(0.05))); }
UiColor PinNSColor::bgSidebar() { return UiColor::system(SystemColor::windowBackground); }
UiColor PinNSColor::bgControl() { return UiColor::system(SystemColor::controlBackground); }
UiColor PinNSColor::bgInlineHover() { return lightDark(UiColor::system(SystemColor::textBackground).withAlpha(0.75),
                   UiColor::system(SystemColor::textBackground).withAlpha(0.75)); }
UiColor PinNSColor::appFallbackBackground() { return lightDark(UiColor::fixed(Color::black().withAlpha(0.08)),
                   UiColor::fixed(Color::white().withAlpha(0.14))); }
UiColor PinNSColor::guideIconBackground() { return lightDark(UiColor::fixed(Color::black().withAlpha(0.06)),
                   UiColor::fixed(Color::white().withAlpha(0.10))); }
UiColor PinNSColor::floatingCardBackground() { return lightDark(UiColor::fixed(Color::gray(0.975, 0.96)),
                   UiColor::fixed(Color::gray(0.16, 0.94))); }
UiColor PinNSColor::floatingCardStroke() { return lightDark(UiColor::fixed(Color::black().withAlpha(0.20)),
                   UiColor::fixed(Color::white().withAlpha(0.18))); }
UiColor PinNSColor::textPrimary() { return UiColor::system(SystemColor::label); }
UiColor PinNSColor::textSecondary() { return UiColor::system(SystemColor::secondaryLabel); }
UiColor PinNSColor::textTertiary() { return UiColor::system(SystemColor::tertiaryLabel); }
UiColor PinNSColor::textBannerDetail() { return lightDark(UiColor::system(SystemColor::label).withAlpha(0.85),
                   UiColor::system(SystemColor::label).withAlpha(0.85)); }
UiColor PinNSColor::stroke() { return lightDark(UiColor::fixed(Color::black().withAlpha(0.10)),
                   UiColor::fixed(Color::white().withAlpha(0.12))); }
UiColor PinNSColor::strokeStrong() { return lightDark(UiColor::fixed(Color::black().withAlpha(0.18)),
                   UiColor::fixed(Color::white().withAlpha(0.20))); }
UiColor PinNSColor::separator() { return lightDark(UiColor::fixed(Color::black().withAlpha(0.09)),
                   UiColor::fixed(Color::white().withAlpha(0.09))); }
UiColor PinNSColor::fillHover() { return lightDark(UiColor::fixed(Color::black().withAlpha(0.05)),
                   UiColor::fixed(Color::white().withAlpha(0.07))); }
UiColor PinNSColor::fillPress() { return lightDark(UiColor::fixed(Color::black().withAlpha(0.10)),
                   UiColor::fixed(Color::white().withAlpha(0.13))); }
UiColor PinNSColor::shadowFrame() { return lightDark(UiColor::fixed(Color::black().withAlpha(0.10)),
                   UiColor::fixed(Color::black().withAlpha(0.45))); }
UiColor PinNSColor::shadowIcon() { return lightDark(UiColor::fixed(Color::black().withAlpha(0.25)),
                   UiColor::fixed(Color::black().withAlpha(0.45))); }
UiColor PinNSColor::hudBorder() { return UiColor::fixed(Color::white().withAlpha(0.18)); }
UiColor PinNSColor::hudForeground() { return UiColor::fixed(Color::white().withAlpha(0.92)); }
UiColor PinNSColor::hudSecondary() { return UiColor::fixed(Color::white().withAlpha(0.80)); }
UiColor PinNSColor::hudHoverFill() { return UiColor::fixed(Color::white().withAlpha(0.12)); }
UiColor PinNSColor::hudPressFill() { return UiColor::fixed(Color::white().withAlpha(0.22)); }
UiColor PinNSColor::hudDestructiveHoverFill() { return UiColor::system(SystemColor::systemRed).withAlpha(0.85); }
UiColor PinNSColor::hudKeyCapFill() { return UiColor::fixed(Color::white().withAlpha(0.16)); }
UiColor PinNSColor::hudKeyCapActiveFill() { return UiColor::fixed(Color::white()); }
UiColor PinNSColor::hudKeyCapActiveForeground() { return UiColor::fixed(Color::black().withAlpha(0.85)); }
UiColor PinNSColor::pinDotRing() { return UiColor::fixed(Color::white().withAlpha(0.85)); }
UiColor PinNSColor::frozenBadgeBackground() { return UiColor::system(SystemColor::systemGray); }
UiColor PinNSColor::frozenBadgeForeground() { return UiColor::fixed(Color::white()); }
UiColor PinNSColor::freezeShimmerPeak() { return UiColor::system(SystemColor::controlAccent).withAlpha(0.22); }
UiColor PinNSColor::selectionFill() { return UiColor::system(SystemColor::controlAccent).withAlpha(0.08); }
UiColor PinNSColor::selectionFreezeFill() { return UiColor::system(SystemColor::systemGray).withAlpha(0.10); }
UiColor PinNSColor::dragStripPill() { return lightDark(UiColor::system(SystemColor::label).withAlpha(0.35),
                   UiColor::system(SystemColor::label).withAlpha(0.35)); }

UiColor PinNSColor::webBadgeBackground() {
  return UiColor::dynamic([](bool isDark) {
    return UiColor::computed([isDark](const ui::ColorContext& context) -> std::optional<Color> {
      // The text background in sRGB, else the window background; blended toward the accent (else
      // system blue); when the blend gives nothing, the tint at 0.16.
      auto base = UiColor::system(SystemColor::textBackground).usingSRGB(context);
      if (!base) base = UiColor::system(SystemColor::windowBackground).usingSRGB(context);
      auto tint = UiColor::system(SystemColor::controlAccent).usingSRGB(context);
      if (!tint) tint = UiColor::system(SystemColor::systemBlue).usingSRGB(context);
      if (!tint) return std::nullopt;
      std::optional<Color> blend;
      if (base) blend = base->blended(isDark ? 0.24 : 0.14, *tint);
      if (!blend) return tint->withAlpha(0.16);
      return blend;
    });
  });
}

UiColor PinNSColor::profileAvatar(std::optional<std::uint32_t> argb) {
  if (!argb) return UiColor::system(SystemColor::systemGray);
  const auto byte = [&](int shift) { return static_cast<double>((*argb >> shift) & 0xFF) / 255.0; };
  return UiColor::fixed({byte(16), byte(8), byte(0), 1});
}

}  // namespace zelvora
