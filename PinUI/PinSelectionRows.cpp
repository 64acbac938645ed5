#include "PinUI/PinSelectionRows.hpp"

#include "PinUI/DesignTokens.hpp"
#include "PinUI/PinButtonStyles.hpp"
#include "PinUI/PinColors.hpp"
#include "PinUI/PinFonts.hpp"
#include "PinUI/TextFormat.hpp"

namespace zelvora {

using namespace ui;

namespace {

constexpr double kSidebarSpacing = 6;
// Clicks and hovering count this far beyond the sidebar row's content.
constexpr EdgeInsets kSidebarHitSlop{6, 12, 6, 12};

// `node` moved `inset` in from the left and right; the space around it takes no clicks.
ViewNode insetHorizontally(ViewNode node, double inset) {
  return ZStack({std::move(node)}).withPadding(EdgeInsets::symmetric(inset, 0));
}

}  // namespace

ViewNode PinSelectionBackground::body(const DeclarativeEnvironment&) const {
  UiColor fill = UiColor::fixed(Color::clear());
  if (isSelected) {
    fill = PinColor::accentSoft();
  } else if (isHovered) {
    fill = PinColor::fillHover();
  }
  return ViewNode{}.withBackground(std::move(fill)).withClip(PinRadius::sm);
}

ViewNode PinSidebarRow::body(const DeclarativeEnvironment& environment) const {
  const UiColor accent = PinColor::accent();
  auto label = HStack({SymbolImage(symbol).withFont(PinFont::body()).withForeground(isSelected ? accent : PinColor::textSecondary()),
                       Text(title).withFont(PinFont::body()).withForeground(isSelected ? accent : PinColor::textPrimary())},
                      kSidebarSpacing)
                   // The title keeps its one line at full width; the space before the count gives way.
                   .withFixedSize(true, false);
  std::vector<ViewNode> parts;
  parts.push_back(std::move(label));
  parts.push_back(Spacer());
  if (count) {
    const FontSpec digits{PinFontSize::body, FontWeight::regular, FontDesign::monospacedDigit};
    parts.push_back(Text(groupedInteger(*count, locale))
                        .withFont(digits)
                        .withForeground(isSelected ? accent : PinColor::textSecondary())
                        .withId(countId));
  }
  // Selection as the button goes down, never on the release; the selected row stays as it is.
  auto select = [selected = isSelected, onSelect = onSelect](bool down) {
    if (down && !selected && onSelect) onSelect();
  };
  auto row = HStack(std::move(parts), kSidebarSpacing)
                 .withHitSlop(kSidebarHitSlop)
                 .withOnHover(interaction.onHover)
                 .withOnPress(std::move(select))
                 .withAccessibilityLabel(title)
                 .withAccessibilitySelected(isSelected)
                 .withAccessibilityAction(onSelect)
                 .withId(rowId);
  auto background = PinSelectionBackground{isSelected, interaction.isHovered}
                        .body(environment)
                        .withAnimation(zelvora::detail::hoverAnimation(environment), zelvora::detail::hoverValue(interaction.isHovered))
                        .withId(backgroundId);
  // The highlight stands 10 pt in from the row's edges and the content 8 pt further in.
  return ZStack({insetHorizontally(std::move(background), PinMetrics::selectionRowInset),
                 insetHorizontally(std::move(row), PinMetrics::selectionRowInset + PinSpacing::xs)})
      .withFlexibleFrame(FlexibleFrame{.minHeight = PinMetrics::sidebarRowHeight})
      .withFixedSize(false, true);
}

ViewNode PinSelectionRow::body(const DeclarativeEnvironment& environment) const {
  const bool hovered = effectiveHover();
  auto shown = (content ? content(hovered) : ViewNode{})
                   .withPadding(EdgeInsets::symmetric(PinMetrics::selectionRowInset, 0))
                   .withFlexibleFrame(FlexibleFrame{.minHeight = PinMetrics::listRowHeight, .maxHeight = PinMetrics::listRowHeight});
  auto background = PinSelectionBackground{isSelected, hovered}
                        .body(environment)
                        .withAnimation(zelvora::detail::hoverAnimation(environment), zelvora::detail::hoverValue(hovered))
                        .withId(backgroundId);
  // Two taps are told apart from one only by the inner node; the single tap still selects.
  auto twice = ZStack({std::move(background), std::move(shown)}).withFixedSize(false, true).withId(doubleClickId);
  if (onDoubleClick) twice = std::move(twice).withOnTap(onDoubleClick, 2);
  auto row = ZStack({std::move(twice)})
                 .withOnHover(interaction.onHover)
                 .withAccessibilitySelected(isSelected)
                 .withAccessibilityAction(onSelect)
                 .withId(rowId);
  if (onSelect) row = std::move(row).withOnTap(onSelect, 1);
  return insetHorizontally(std::move(row), PinMetrics::selectionRowInset);
}

}  // namespace zelvora
