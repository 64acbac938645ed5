#include "PinUI/PinRowView.hpp"

#include "PinUI/DesignTokens.hpp"
#include "PinUI/L10nAccessors.hpp"
#include "PinUI/PinAction.hpp"
#include "PinUI/PinColors.hpp"
#include "PinUI/PinFonts.hpp"
#include "PinUI/PinIconButton.hpp"
#include "PinUI/PinSelectionRows.hpp"
#include "PinUI/PinStatusViews.hpp"

namespace zelvora {

using namespace ui;

namespace {
constexpr double kContentSpacing = 10;
constexpr double kTextSpacing = 1;
}  // namespace

ViewNode PinRowView::trailingStatus(bool isHovered, const DeclarativeEnvironment& environment) const {
  const bool frozen = row.spec.frozen.has_value();
  if (frozen && isHovered) {
    const ManagerModel* owner = &model;
    const PinID pin = row.id();
    PinIconButton unfreeze{
        .symbol = "play.fill",
        .label = L10n::Menu(l10n).unfreeze(),
        .variant = PinIconButtonVariant::standard,
        .isActive = false,
        .action = [owner, pin] { owner->actions().perform(pin, PinAction::unfreeze()); },
        .interaction = unfreezeInteraction,
    };
    return unfreeze.body(environment).withId(unfreezeId);
  }
  if (frozen) return PinStatusTextWithSymbol("snowflake", L10n::Freeze(l10n).status()).withId(trailingId);
  if (model.isDockedAlone(row)) {
    return HStack({SymbolImage("rectangle.righthalf.inset.filled.arrow.right"), Text(L10n::Deck(l10n).rowDocked())}, 4)
        .withFont(PinFont::caption())
        .withForeground(PinColor::textSecondary())
        .withFixedSize()
        .withId(trailingId);
  }
  if (row.status) return PinStatusText(PinStatusTone(row.status->tone()), row.status->text(l10n)).withId(trailingId);
  return PinStatusDot{PinStatusTone::live, PinStatusDot::Size::medium, true}.body(environment).withId(trailingId);
}

PinThumbnail PinRowView::thumbnail() const {
  const bool frozen = row.spec.frozen.has_value();
  return PinThumbnail{
      .image = row.thumbnail,
      .style = PinThumbnail::List{},
      .isStale = !frozen && row.status.has_value(),
      .isFrozen = frozen,
      .sourceIcon = PinAppIconSource::of(row.spec),
  };
}

ViewNode PinRowView::body(const DeclarativeEnvironment& environment) const {
  auto content = [this, thumbnail = thumbnail(), &environment](bool hovered) {
    auto texts = VStack({Text(row.spec.title)
                             .withFont(PinFont::bodyMedium())
                             .withForeground(isSelected ? PinColor::accent() : PinColor::textPrimary())
                             .withLineLimit(1)
                             .withId(titleId),
                         Text(row.subtitle(l10n, times))
                             .withFont(PinFont::caption())
                             .withForeground(PinColor::textSecondary())
                             .withLineLimit(1)
                             .withId(subtitleId)},
                        kTextSpacing)
                     .withAlignment(Alignment::leading())
                     .withFlexibleFrame(FlexibleFrame{.minWidth = 0, .maxWidth = kUnbounded, .alignment = Alignment::leading()});
    // The trailing status keeps its ideal width; the texts give way first.
    return HStack({thumbnail.body(icons, l10n).withId(thumbnailId), std::move(texts),
                   trailingStatus(hovered, environment).withFixedSize()},
                  kContentSpacing);
  };
  PinSelectionRow selectionRow{
      .isSelected = isSelected,
      .forcedHover = std::nullopt,
      .onSelect = onSelect,
      .onDoubleClick = onDoubleClick,
      .content = content,
      .interaction = interaction,
  };
  return selectionRow.body(environment);
}

}  // namespace zelvora
