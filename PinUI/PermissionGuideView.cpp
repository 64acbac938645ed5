#include "PinUI/PermissionGuideView.hpp"

#include "PinUI/DesignTokens.hpp"
#include "PinUI/L10nAccessors.hpp"
#include "PinUI/PermissionGuideText.hpp"
#include "PinUI/PinColors.hpp"
#include "PinUI/PinFonts.hpp"

namespace zelvora {

using namespace ui;

namespace {

constexpr double kHorizontalPadding = 14;
constexpr double kTextSpacing = 3;
// The badge sits this far right of and below the icon's bottom-trailing corner.
constexpr double kBadgeShift = 3;
// The window-coloured disc behind the badge reaches this far beyond the symbol.
constexpr double kBadgeRim = 1.5;

}  // namespace

// In palette rendering: the mark in the on-accent colour inside a circle of the tint, on a disc of
// the window's colour that sets it off from the icon.
ViewNode PermissionGuideView::badgeNode(const Badge& badge) {
  const double side = PinFontSize::guideBadge;
  const double disc = side + 2 * kBadgeRim;
  return ZStack({Circle().withFill(PinColor::bgWindow()).withFrame({disc, disc}),
                 SymbolImage(badge.symbol)
                     .withFont(PinFont::guideBadge())
                     .withPalette(badge.tint, PinColor::onAccent())
                     .withFrame({side, side})})
      .withFrame({disc, disc})
      .withId(PermissionGuideView::badgeId)
      .withOffset({kBadgeShift, kBadgeShift});
}

std::optional<PermissionGuideView::Badge> PermissionGuideView::badge(PermissionGuideStage stage) {
  switch (stage) {
    case PermissionGuideStage::waiting:
      return std::nullopt;
    case PermissionGuideStage::stale:
      return Badge{"exclamationmark.circle.fill", PinColor::stale()};
    case PermissionGuideStage::granted:
      return Badge{"checkmark.circle.fill", PinColor::live()};
  }
  return std::nullopt;
}

ViewNode PermissionGuideView::body(const DeclarativeEnvironment&) const {
  const auto permission = model_.permission.get();
  const auto stage = model_.stage.get();
  const auto& appName = model_.appName.get();
  const auto& dragURL = model_.dragURL.get();
  const bool canDrag = dragURL.has_value();
  const auto texts = PermissionGuideText::of(permission, stage, appName, canDrag, l10n_);

  // The icon's pixels come from the drag view underneath; this node keeps its place, tooltip and badge.
  auto icon = Rectangle()
                  .withFill(UiColor::fixed(Color::clear()))
                  .withFrame({PinMetrics::guideIconSize, PinMetrics::guideIconSize})
                  .withId(iconId)
                  .withHelp(canDrag ? L10n::PermissionGuide(l10n_).dragHelp() : std::string());
  if (const auto shown = badge(stage)) icon = std::move(icon).withOverlay(badgeNode(*shown), Alignment::bottomTrailing());

  std::vector<ViewNode> lines;
  lines.push_back(Text(texts.headline).withFont(PinFont::headline()).withForeground(PinColor::textPrimary()).withId(headlineId));
  lines.push_back(Text(texts.detail)
                      .withFont(PinFont::callout())
                      .withForeground(PinColor::textSecondary())
                      .withFixedSize(false, true)
                      .withId(detailId));
  if (model_.restartNote.get() && stage != PermissionGuideStage::granted) {
    lines.push_back(Text(L10n::PermissionGuide(l10n_).restartApplications())
                        .withFont(PinFont::callout())
                        .withForeground(PinColor::textSecondary())
                        .withFixedSize(false, true)
                        .withId(noteId));
  }
  // The column takes the row's remaining width and keeps its texts leading, as a trailing spacer
  // would: the texts wrap at the full width, the space goes after them.
  auto textColumn = VStack(std::move(lines), kTextSpacing)
                        .withAlignment(Alignment::leading())
                        .withFlexibleFrame(FlexibleFrame{.maxWidth = kUnbounded, .alignment = Alignment::leading()});

  return HStack({std::move(icon), std::move(textColumn)}, PinSpacing::sm)
      .withAlignment(Alignment::center())
      .withPadding(EdgeInsets{PinSpacing::sm, kHorizontalPadding, PinSpacing::sm, kHorizontalPadding})
      .withFlexibleFrame(FlexibleFrame{.minWidth = width, .maxWidth = width});
}

}  // namespace zelvora
