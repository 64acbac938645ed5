#include "PinUI/ExtensionPinTipCardView.hpp"

#include <utility>

#include "PinUI/DesignTokens.hpp"
#include "PinUI/FloatingCards.hpp"
#include "PinUI/PinButtonStyles.hpp"
#include "PinUI/PinColors.hpp"
#include "PinUI/PinFonts.hpp"

namespace zelvora {

using namespace ui;

namespace {

constexpr double kDetailSpacing = 3;
constexpr double kButtonsSpacing = 9;
constexpr double kLeadingMargin = 13;

ViewNode iconTile() {
  const double box = PinMetrics::extensionTipIconBox;
  const double symbol = PinMetrics::extensionTipIconSize;
  return ZStack({RoundedRectangle(PinRadius::md).withFill(PinColor::guideIconBackground()).withFrame({box, box}),
                 SymbolImage("puzzlepiece.extension").withForeground(PinColor::textPrimary()).withFrame({symbol, symbol})})
      .withFrame({box, box});
}

}  // namespace

ViewNode ExtensionPinTipCardView::body(const DeclarativeEnvironment& environment, const L10n& l10n) const {
  auto install = pinButtonStyle(PinButtonConfiguration::titled(l10n.string("extensionStatus.action.install"), onInstall),
                                PinButtonVariant::secondary, PinButtonSize::regular, environment)
                     .withFixedSize(true, true)
                     .withId(installId);
  auto dontShowAgain =
      PinSubtleLinkButtonStyle{}
          .makeBody(PinButtonConfiguration::titled(l10n.string("extensionTip.dontShowAgain"), onDismissForever),
                    environment)
          .withFixedSize(true, true)
          .withId(dontShowAgainId);
  auto buttons = HStack({std::move(install), std::move(dontShowAgain)}, PinSpacing::sm)
                     .withAlignment(Alignment::center())
                     .withPadding(EdgeInsets{kButtonsSpacing, 0, 0, 0});
  auto texts = VStack({Text(l10n.string("extensionTip.title")).withFont(PinFont::headline()).withForeground(PinColor::textPrimary()),
                       Text(l10n.string("extensionTip.detail"))
                           .withFont(PinFont::callout())
                           .withForeground(PinColor::textSecondary())
                           .withFixedSize(false, true)
                           .withPadding(EdgeInsets{kDetailSpacing, 0, 0, 0}),
                       std::move(buttons)},
                      0)
                   .withAlignment(Alignment::leading())
                   // The room of the close button in the corner.
                   .withPadding(EdgeInsets{0, 0, 0, PinMetrics::floatingCloseButtonSize + PinSpacing::xxs})
                   .withFlexibleFrame(FlexibleFrame{.maxWidth = kUnbounded, .alignment = Alignment::leading()});

  const double width = PinMetrics::extensionTipWidth;
  auto card = HStack({iconTile(), std::move(texts)}, PinSpacing::sm)
                  .withAlignment(Alignment::top())
                  .withPadding(EdgeInsets{PinMetrics::extensionTipArrowHeight + PinSpacing::sm, kLeadingMargin,
                                          PinSpacing::sm, PinSpacing::sm})
                  .withFlexibleFrame(FlexibleFrame{.minWidth = width, .maxWidth = width})
                  .withOnHover(onHoverChange)
                  .withId(cardId);
  auto close = PinFloatingCloseButton(onClose, false, [](bool) {}, environment.reduceMotion, l10n)
                   .withId(closeId)
                   .withPadding(EdgeInsets{PinMetrics::extensionTipArrowHeight + PinSpacing::xs, 0, 0, PinSpacing::xs});
  return std::move(card).withOverlay(std::move(close), Alignment::topTrailing());
}

}  // namespace zelvora
