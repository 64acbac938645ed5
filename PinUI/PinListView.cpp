#include "PinUI/PinListView.hpp"

#include <algorithm>

#include "PinUI/DesignTokens.hpp"
#include "PinUI/HotkeyText.hpp"
#include "PinUI/L10nAccessors.hpp"
#include "PinUI/PinButtonStyles.hpp"
#include "PinUI/PinColors.hpp"
#include "PinUI/PinDetailPaneView.hpp"
#include "PinUI/PinFonts.hpp"
#include "PinUI/PinListColumnView.hpp"

namespace zelvora {

using namespace ui;

PinListView::PinListView(UiContext& ui, ManagerModel& model, const L10n& l10n, AppIconCache& icons, const FrozenTimeFormat& times)
    : ui_(ui),
      model_(model),
      l10n_(l10n),
      icons_(icons),
      times_(times),
      interactions_(ui.observation()),
      targetedHeaders_(ui.observation(), {}),
      dividerMoves_(ui.observation(), 0) {}

std::string PinListView::emptyDescription() const {
  const L10n::Manager texts(l10n_);
  const std::optional<Hotkey>& hotkey = model_.settings().startPickingHotkey;
  return hotkey ? texts.emptyDetailWithHotkey(displayString(*hotkey, l10n_)) : texts.emptyDetail();
}

ViewNode PinListView::body(const DeclarativeEnvironment& environment) {
  if (model_.rows().empty()) {
    // The next pins get a new split, starting again from the ideal width.
    split_.reset();
    return emptyState(environment);
  }
  if (!split_) split_.emplace();
  return split(environment);
}

ViewNode PinListView::emptyState(const DeclarativeEnvironment& environment) const {
  const ManagerModel* owner = &model_;
  auto label = VStack({SymbolImage("pin").withFont(PinFont::display()).withForeground(PinColor::textTertiary()),
                       Text(L10n::Manager(l10n_).emptyTitle()).withFont(PinFont::title()).withForeground(PinColor::textPrimary())},
                      PinSpacing::sm);
  auto start = pinButtonStyle(PinButtonConfiguration::titled(L10n::Hotkey(l10n_).actionStartPicking(),
                                                             [owner] { owner->actions().startPicking(); },
                                                             interactions_[startPickingId]),
                              PinButtonVariant::primary, PinButtonSize::large, environment);
  return VStack({std::move(label),
                 Text(emptyDescription()).withFont(PinFont::body()).withForeground(PinColor::textSecondary()).withId(emptyDescriptionId),
                 std::move(start).withId(startPickingId)},
                PinSpacing::sm)
      .withPadding(PinSpacing::lg)
      .withFlexibleFrame(FlexibleFrame{.maxWidth = kUnbounded, .maxHeight = kUnbounded})
      .withBackground(PinColor::bgContent())
      .withId(emptyStateId);
}

ViewNode PinListView::split(const DeclarativeEnvironment& environment) {
  (void)dividerMoves_.get();
  const double width = environment.offeredWidth;
  const double height = environment.offeredHeight.value_or(0);
  const auto frames = split_->apply(width, height, dividerThickness);
  splitWidth_ = width;
  listWidth_ = frames ? frames->list.width() : 0;
  const double detailWidth = frames ? frames->detail.width() : 0;
  // Without a height offered the panes take what their stack gives them.
  const auto paneFrame = [&](double paneWidth) {
    return environment.offeredHeight ? FlexibleFrame{.minWidth = paneWidth, .maxWidth = paneWidth, .minHeight = height, .maxHeight = height}
                                     : FlexibleFrame{.minWidth = paneWidth, .maxWidth = paneWidth};
  };
  auto column = PinListColumnView{model_, l10n_, icons_, times_, interactions_, targetedHeaders_}.body(environment);
  auto detail = PinDetailPaneView{model_, l10n_, icons_, times_, ui_, interactions_, detailWidth}.body(environment);
  return HStack({std::move(column).withFlexibleFrame(paneFrame(listWidth_)).withId(listPaneIdentifier), divider(),
                 std::move(detail).withFlexibleFrame(paneFrame(detailWidth)).withId(detailPaneId)},
                0)
      .withAlignment(Alignment::topLeading());
}

ViewNode PinListView::divider() {
  return Rectangle()
      .withFill(PinColor::separator())
      .withFlexibleFrame(FlexibleFrame{.minWidth = dividerThickness, .maxWidth = dividerThickness, .maxHeight = kUnbounded})
      .withHitSlop(EdgeInsets::symmetric(dividerGrip, 0))
      .withOnPress([this](bool down) { dividerPressed(down); })
      .withOnPressDrag([this](Point moved) { dividerDragged(moved.x); })
      .withId(dividerId);
}

void PinListView::dividerPressed(bool down) {
  if (down) dragStartWidth_ = listWidth_;
}

void PinListView::dividerDragged(double distance) {
  if (!split_) return;
  const auto limits = PinListSplitLayout::dividerLimits(splitWidth_, dividerThickness);
  const double dragged = std::clamp(dragStartWidth_ + distance, limits.minimum, limits.maximum);
  // Whatever the split keeps, the next layout puts the divider where its rules say.
  split_->recordDividerDrag(splitWidth_, dividerThickness, dragged);
  dividerMoves_.set(dividerMoves_.get() + 1);
}

ManagerPageViews withPinsPage(PinListView& pins, ManagerPageViews others) {
  PinListView* page = &pins;
  return [page, others = std::move(others)](ManagerPage shown, const DeclarativeEnvironment& environment) -> std::optional<ViewNode> {
    if (shown == ManagerPage::pins) return page->body(environment);
    return others ? others(shown, environment) : std::nullopt;
  };
}

}  // namespace zelvora
