// The design tokens of sizes, gaps, radii, opacities and motion: every view takes these values
// from here, never from literals. PinSpacing is the gap scale, PinRadius the corner radii,
// PinOpacity the fixed opacities, PinMotion the timings, curves and springs, PinMetrics the fixed
// sizes. Constants; main actor for the system-read Reduce Motion setting, any thread otherwise.
#pragma once

#include <chrono>
#include <optional>

#include "Platform/Geometry/Point.hpp"
#include "Platform/Runtime/Clocks.hpp"
#include "Platform/UI/Model/Appearance.hpp"
#include "Platform/UI/Model/ViewNode.hpp"

namespace zelvora {

struct PinSpacing {
  PinSpacing() = delete;
  static constexpr double xxs = 4;
  static constexpr double xs = 8;
  static constexpr double sm = 12;
  static constexpr double md = 16;
  static constexpr double lg = 20;
  static constexpr double xl = 24;
};

struct PinRadius {
  PinRadius() = delete;
  static constexpr double xs = 4;
  static constexpr double sm = 6;
  static constexpr double md = 8;
  static constexpr double lg = 10;
  // The radius that makes a rectangle of this height a capsule.
  static constexpr double capsule(double height) { return height * 0.5; }
  // The radius of a shape inset by `inset` in one of radius `outer`, sharing the corners' centre;
  // 0 when the difference is negative or not a number.
  static constexpr double concentric(double outer, double inset) {
    const double difference = outer - inset;
    return difference >= 0 ? difference : 0;
  }
};

struct PinOpacity {
  PinOpacity() = delete;
  static constexpr double staleThumbnail = 0.5;
  static constexpr double disabledControl = 0.45;
  static constexpr double hudShadow = 0.3;
  static constexpr double disabledIcon = 0.5;
  static constexpr double linkHover = 0.8;
  static constexpr double linkPress = 0.6;
  static constexpr double dragIconLifted = 0.3;
};

struct PinMotion {
  PinMotion() = delete;
  static constexpr double fastDuration = 0.15;
  static constexpr double standardDuration = 0.25;
  static constexpr double pulseDuration = 1.6;
  static constexpr double hoverIntentDelay = 0.04;
  static constexpr double hoverExitGrace = 0.18;
  static constexpr double popInFadeDuration = 0.14;
  static constexpr double popOutDuration = 0.12;
  static constexpr double popStartScale = 0.9;
  static constexpr double popEndScale = 0.96;
  static constexpr double popTravel = 6;
  static constexpr double popSpringStiffness = 420;
  static constexpr double popSpringDamping = 26;
  static constexpr double pinFadeDuration = 0.18;
  static constexpr double undoCloseWindow = 3;
  static constexpr double deckSlideInDuration = 0.2;
  static constexpr double deckSlideOutDuration = 0.14;
  static constexpr double deckSlideTravel = 28;
  static constexpr double freezeShimmerDuration = 1.2;

  // Ease-out over fastDuration: state changes of buttons and rows.
  static ui::DeclarativeAnimation fast() { return {ui::CubicBezier::easeOut(), fastDuration}; }
  // Ease-in-out over standardDuration.
  static ui::DeclarativeAnimation standard() { return {ui::CubicBezier::easeInEaseOut(), standardDuration}; }
  // Ease-in-out over pulseDuration, forever, reversing on each repeat.
  static ui::DeclarativeAnimation pulse() { return {ui::CubicBezier::easeInEaseOut(), pulseDuration, true, true}; }
  // One of the timings above as a delay or duration on the project clock.
  static runtime::Duration duration(double seconds) {
    return std::chrono::duration_cast<runtime::Duration>(std::chrono::duration<double>(seconds));
  }
  // The user's Reduce Motion setting, asked anew at every read.
  static bool prefersReducedMotion(const ui::ReduceMotionSource& system) { return system.prefersReducedMotion(); }
  // The animation, or none when motion is to be reduced.
  static std::optional<ui::DeclarativeAnimation> resolved(std::optional<ui::DeclarativeAnimation> animation,
                                                          bool reduceMotion) {
    if (reduceMotion) return std::nullopt;
    return animation;
  }
};

struct PinMetrics {
  PinMetrics() = delete;
  static constexpr double hairline = 0.5;
  static constexpr double focusBorderWidth = 1;
  static constexpr double focusRingWidth = 3;
  static constexpr double hoverBorder = 2;
  static constexpr double attentionBorder = 3;
  static constexpr double iconButtonSize = 24;
  static constexpr double hudIconButtonSize = 28;
  static constexpr double keyCapMinSize = 20;
  static constexpr double hotkeyRecorderWidth = 132;
  static constexpr double hotkeyRecorderHeight = 24;
  static constexpr double hotkeyRecorderTextInset = 20;
  static constexpr double hotkeyTracking = 0.5;
  static constexpr double recordingBorderWidth = 2;
  static constexpr double statusDotMedium = 7;
  static constexpr double statusDotForm = 8;
  static constexpr double statusDotLarge = 10;
  static constexpr double statusDotRingWidth = 2;
  static constexpr double statusLineDotGap = 6;
  static constexpr double frozenBadgeSize = 18;
  static constexpr double frozenBadgeIconSize = 10;
  static constexpr double frozenThumbnailBadgeSize = 14;
  static constexpr double frozenThumbnailBadgeIcon = 8;
  static constexpr double toolbarFrozenIconSize = 11;
  static constexpr double toolbarFrozenChipGap = 4;
  static constexpr double sectionTitleGap = 7;
  static constexpr double sectionTextInset = PinSpacing::sm;
  static constexpr double formRowMinHeight = 38;
  static constexpr double formControlHeight = 24;
  static constexpr double buttonLabelVerticalPadding = 3;
  static constexpr double buttonLabelHorizontalPadding = 2;
  static constexpr double formRowVerticalPadding = 8;
  static constexpr double formIconWidth = 20;
  static constexpr double formAvatarSize = 20;
  static constexpr double formSymbolBox = 17;
  static constexpr double formDividerLeadingWithIcon = 44;
  static constexpr double listRowHeight = 52;
  static constexpr double sidebarRowHeight = 28;
  static constexpr double sidebarSectionHeaderBottom = 9;
  static constexpr double selectionRowInset = 10;
  static constexpr Size listThumbnailSize{56, 36};
  static constexpr Size detailThumbnailSize{224, 140};
  static constexpr double detailThumbnailMinSide = 56;
  static constexpr double appIconSmall = 16;
  static constexpr double appIconMedium = 20;
  static constexpr double appIconLarge = 32;
  static constexpr double guideIconSize = 48;
  static constexpr double aboutIconSize = 64;
  static constexpr double floatingPanelRadius = 12;
  static constexpr double floatingGap = 12;
  static constexpr double floatingCloseButtonSize = 20;
  static constexpr double extensionGuideWidth = 380;
  static constexpr double extensionGuideIconBox = 44;
  static constexpr double extensionGuideIconSize = 22;
  static constexpr double extensionTipWidth = 340;
  static constexpr double extensionTipIconBox = 30;
  static constexpr double extensionTipIconSize = 16;
  static constexpr double extensionTipArrowLeading = 40;
  static constexpr double extensionTipArrowWidth = 14;
  static constexpr double extensionTipArrowHeight = 7;
  static constexpr double inlineKeyCapHeight = 16;
  static constexpr double inlineKeyCapPaddingX = 4;
  static constexpr double toolbarHeight = 30;
  static constexpr double toolbarButton = 26;
  static constexpr double toolbarIcon = 14;
  static constexpr double deckHandleIcon = 10;
  static constexpr double toolbarCloseIcon = 12;
  static constexpr double toolbarPadding = 2;
  static constexpr double toolbarButtonGap = 1;
  static constexpr double toolbarCloseGap = 4;
  static constexpr double toolbarChipLeading = 9;
  static constexpr double toolbarChipTrailing = 10;
  static constexpr double toolbarChipDotGap = 6;
  static constexpr double toolbarOffset = 6;
  static constexpr double hudPanelMargin = 12;
  static constexpr double hudShadowRadius = 8;
  static constexpr double hudShadowOffsetY = 3;
  static constexpr double undoCountdownHeight = 2;
  static constexpr double undoCountdownInset = 12;
  static constexpr double statusBadgeBox = 22;
  static constexpr double undoToastLeading = 12;
  static constexpr double capsuleHeight = 28;
  static constexpr double hintBarHeight = 34;
  static constexpr double pinCornerRadius = 10;
  static constexpr double dragStripPillHeight = 4;
  static constexpr double dragStripPillRadius = 2;
};

}  // namespace zelvora
