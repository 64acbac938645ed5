#include "PinUI/ExtensionGuideCardView.hpp"

#include <utility>
#include <vector>

#include "PinUI/DesignTokens.hpp"
#include "PinUI/ExtensionGuideCopy.hpp"
#include "PinUI/FloatingCards.hpp"
#include "PinUI/PermissionGuideView.hpp"
#include "PinUI/PinColors.hpp"
#include "PinUI/PinFonts.hpp"
#include "PinUI/PinKeyCaps.hpp"

namespace zelvora {

using namespace ui;

namespace {

constexpr double kOuterMargin = 14;
constexpr double kTextSpacing = 3;
constexpr double kBorderWidth = 0.5;

ViewNode iconTile(ExtensionGuideStage stage) {
  const double box = PinMetrics::extensionGuideIconBox;
  const double symbol = PinMetrics::extensionGuideIconSize;
  auto tile = ZStack({RoundedRectangle(PinRadius::lg).withFill(PinColor::guideIconBackground()).withFrame({box, box}),
                      SymbolImage("puzzlepiece.extension")
                          .withForeground(PinColor::textPrimary())
                          .withFrame({symbol, symbol})})
                  .withFrame({box, box});
  if (stage == ExtensionGuideStage::connected) {
    auto badge = PermissionGuideView::badgeNode({"checkmark.circle.fill", PinColor::live()})
                     .withId(ExtensionGuideCardView::badgeId);
    tile = std::move(tile).withOverlay(std::move(badge), Alignment::bottomTrailing());
  }
  return tile;
}

ViewNode detailLine(const ExtensionGuideCopy& copy, const L10n& l10n) {
  auto text = [](const std::string& value) {
    return Text(value).withFont(PinFont::callout()).withForeground(PinColor::textSecondary()).withFixedSize(false, true);
  };
  if (!copy.hotkey) return text(copy.detailPrefix).withId(ExtensionGuideCardView::detailId);
  std::vector<ViewNode> run;
  if (!copy.detailPrefix.empty()) run.push_back(text(copy.detailPrefix));
  run.push_back(PinKeyCaps::fromHotkey(*copy.hotkey, l10n).view());
  if (!copy.detailSuffix.empty()) run.push_back(text(copy.detailSuffix));
  return HStack(std::move(run), 0).withAlignment(Alignment::center()).withId(ExtensionGuideCardView::detailId);
}

}  // namespace

ViewNode ExtensionGuideCardView::body(const DeclarativeEnvironment&, const L10n& l10n) const {
  const ExtensionGuideCopy copy = ExtensionGuideCopy::of(stage, startPickingHotkey, l10n);
  const bool waiting = stage == ExtensionGuideStage::waiting;
  // While waiting the texts keep clear of the close button in the corner.
  const double textTrailing = waiting ? PinMetrics::floatingCloseButtonSize + PinSpacing::xxs : 0;
  auto texts = VStack({Text(copy.headline)
                           .withFont(PinFont::headline())
                           .withForeground(PinColor::textPrimary())
                           .withId(headlineId),
                       detailLine(copy, l10n)},
                      kTextSpacing)
                   .withAlignment(Alignment::leading())
                   .withPadding(EdgeInsets{0, 0, 0, textTrailing})
                   .withFlexibleFrame(FlexibleFrame{.maxWidth = kUnbounded, .alignment = Alignment::leading()});

  auto card = HStack({iconTile(stage), std::move(texts)}, PinSpacing::sm)
                  .withAlignment(Alignment::center())
                  .withPadding(EdgeInsets{kOuterMargin, kOuterMargin, kOuterMargin, PinSpacing::sm})
                  .withFlexibleFrame(FlexibleFrame{.minWidth = PinMetrics::extensionGuideWidth,
                                                   .maxWidth = PinMetrics::extensionGuideWidth})
                  .withBackground(PinColor::floatingCardBackground())
                  .withClip(PinMetrics::floatingPanelRadius)
                  .withBorder(PinColor::floatingCardStroke(), kBorderWidth);
  if (!waiting) return card;
  auto close = PinFloatingCloseButton(onClose, false, [](bool) {}, false, l10n)
                   .withId(closeId)
                   .withPadding(EdgeInsets{PinSpacing::sm, 0, 0, PinSpacing::sm});
  return std::move(card).withOverlay(std::move(close), Alignment::topTrailing());
}

}  // namespace zelvora
