// The colour tokens: PinNSColor for layers, views and drawing, PinColor (the same colours, for
// declarative views) without the six drawing-only tokens. A token is a system colour, a system
// colour at a fixed alpha, a fixed colour, or a dynamic colour that chooses light or dark at every
// resolution. Main actor only.
#pragma once

#include <cstdint>
#include <optional>

#include "Platform/UI/Model/UiColor.hpp"

namespace zelvora {

struct PinNSColor {
  PinNSColor() = delete;
  static ui::UiColor accent();
  static ui::UiColor onAccent();
  static ui::UiColor accentSoft();
  static ui::UiColor accentStroke();
  static ui::UiColor accentFocusRing();
  static ui::UiColor live();
  static ui::UiColor neutral();
  static ui::UiColor stale();
  static ui::UiColor lost();
  static ui::UiColor liveSoft();
  static ui::UiColor staleSoft();
  static ui::UiColor lostSoft();
  static ui::UiColor liveStroke();
  static ui::UiColor neutralStroke();
  static ui::UiColor staleStroke();
  static ui::UiColor lostStroke();
  static ui::UiColor bgWindow();
  static ui::UiColor bgContent();
  static ui::UiColor bgGroup();
  static ui::UiColor bgSidebar();
  static ui::UiColor bgControl();
  static ui::UiColor bgInlineHover();
  static ui::UiColor webBadgeBackground();
  static ui::UiColor appFallbackBackground();
  static ui::UiColor guideIconBackground();
  static ui::UiColor floatingCardBackground();
  static ui::UiColor floatingCardStroke();
  static ui::UiColor textPrimary();
  static ui::UiColor textSecondary();
  static ui::UiColor textTertiary();
  static ui::UiColor textBannerDetail();
  static ui::UiColor stroke();
  static ui::UiColor strokeStrong();
  static ui::UiColor separator();
  static ui::UiColor fillHover();
  static ui::UiColor fillPress();
  static ui::UiColor shadowFrame();
  static ui::UiColor shadowIcon();
  static ui::UiColor hudBorder();
  static ui::UiColor hudForeground();
  static ui::UiColor hudSecondary();
  static ui::UiColor hudHoverFill();
  static ui::UiColor hudPressFill();
  static ui::UiColor hudDestructiveHoverFill();
  static ui::UiColor hudKeyCapFill();
  static ui::UiColor hudKeyCapActiveFill();
  static ui::UiColor hudKeyCapActiveForeground();
  static ui::UiColor pinDotRing();
  static ui::UiColor frozenBadgeBackground();
  static ui::UiColor frozenBadgeForeground();
  static ui::UiColor freezeShimmerPeak();
  static ui::UiColor selectionFill();
  static ui::UiColor selectionFreezeFill();
  static ui::UiColor dragStripPill();
  // A browser profile's avatar colour: opaque sRGB from the value's low three bytes (the top byte
  // is ignored); system gray without a value.
  static ui::UiColor profileAvatar(std::optional<std::uint32_t> argb);
};

// The declarative twins: each made from the PinNSColor token of the same name.
struct PinColor {
  PinColor() = delete;
  static ui::UiColor accent() { return PinNSColor::accent(); }
  static ui::UiColor onAccent() { return PinNSColor::onAccent(); }
  static ui::UiColor accentSoft() { return PinNSColor::accentSoft(); }
  static ui::UiColor accentStroke() { return PinNSColor::accentStroke(); }
  static ui::UiColor accentFocusRing() { return PinNSColor::accentFocusRing(); }
  static ui::UiColor live() { return PinNSColor::live(); }
  static ui::UiColor neutral() { return PinNSColor::neutral(); }
  static ui::UiColor stale() { return PinNSColor::stale(); }
  static ui::UiColor lost() { return PinNSColor::lost(); }
  static ui::UiColor liveSoft() { return PinNSColor::liveSoft(); }
  static ui::UiColor staleSoft() { return PinNSColor::staleSoft(); }
  static ui::UiColor lostSoft() { return PinNSColor::lostSoft(); }
  static ui::UiColor liveStroke() { return PinNSColor::liveStroke(); }
  static ui::UiColor neutralStroke() { return PinNSColor::neutralStroke(); }
  static ui::UiColor staleStroke() { return PinNSColor::staleStroke(); }
  static ui::UiColor lostStroke() { return PinNSColor::lostStroke(); }
  static ui::UiColor bgWindow() { return PinNSColor::bgWindow(); }
  static ui::UiColor bgContent() { return PinNSColor::bgContent(); }
  static ui::UiColor bgGroup() { return PinNSColor::bgGroup(); }
  static ui::UiColor bgSidebar() { return PinNSColor::bgSidebar(); }
  static ui::UiColor bgControl() { return PinNSColor::bgControl(); }
  static ui::UiColor bgInlineHover() { return PinNSColor::bgInlineHover(); }
  static ui::UiColor webBadgeBackground() { return PinNSColor::webBadgeBackground(); }
  static ui::UiColor appFallbackBackground() { return PinNSColor::appFallbackBackground(); }
  static ui::UiColor guideIconBackground() { return PinNSColor::guideIconBackground(); }
  static ui::UiColor floatingCardBackground() { return PinNSColor::floatingCardBackground(); }
  static ui::UiColor floatingCardStroke() { return PinNSColor::floatingCardStroke(); }
  static ui::UiColor textPrimary() { return PinNSColor::textPrimary(); }
  static ui::UiColor textSecondary() { return PinNSColor::textSecondary(); }
  static ui::UiColor textTertiary() { return PinNSColor::textTertiary(); }
  static ui::UiColor textBannerDetail() { return PinNSColor::textBannerDetail(); }
  static ui::UiColor stroke() { return PinNSColor::stroke(); }
  static ui::UiColor strokeStrong() { return PinNSColor::strokeStrong(); }
  static ui::UiColor separator() { return PinNSColor::separator(); }
  static ui::UiColor fillHover() { return PinNSColor::fillHover(); }
  static ui::UiColor fillPress() { return PinNSColor::fillPress(); }
  static ui::UiColor shadowFrame() { return PinNSColor::shadowFrame(); }
  static ui::UiColor shadowIcon() { return PinNSColor::shadowIcon(); }
  static ui::UiColor hudBorder() { return PinNSColor::hudBorder(); }
  static ui::UiColor hudForeground() { return PinNSColor::hudForeground(); }
  static ui::UiColor hudSecondary() { return PinNSColor::hudSecondary(); }
  static ui::UiColor hudHoverFill() { return PinNSColor::hudHoverFill(); }
  static ui::UiColor hudPressFill() { return PinNSColor::hudPressFill(); }
  static ui::UiColor hudDestructiveHoverFill() { return PinNSColor::hudDestructiveHoverFill(); }
  static ui::UiColor hudKeyCapFill() { return PinNSColor::hudKeyCapFill(); }
  static ui::UiColor pinDotRing() { return PinNSColor::pinDotRing(); }
  static ui::UiColor frozenBadgeBackground() { return PinNSColor::frozenBadgeBackground(); }
  static ui::UiColor frozenBadgeForeground() { return PinNSColor::frozenBadgeForeground(); }
  static ui::UiColor profileAvatar(std::optional<std::uint32_t> argb) { return PinNSColor::profileAvatar(argb); }
};

}  // namespace zelvora
