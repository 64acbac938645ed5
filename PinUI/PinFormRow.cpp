#include "PinUI/PinFormRow.hpp"

#include "PinUI/DesignTokens.hpp"
#include "PinUI/PinColors.hpp"
#include "PinUI/PinFonts.hpp"

namespace zelvora {

using namespace ui;

ViewNode PinProfileAvatar::body(const DeclarativeEnvironment&) const {
  const double side = PinMetrics::formAvatarSize;
  return ZStack({Circle().withFill(PinColor::profileAvatar(argbColor)),
                 Text(initial).withFont(PinFont::avatarInitial()).withForeground(PinColor::onAccent()).withLineLimit(1)})
      .withFrame({side, side});
}

PinFormRow PinFormRow::withIcon(std::optional<std::string> icon, PinFormRowContent content, std::optional<ViewNode> trailing) {
  std::optional<PinFormLeading> leading;
  if (icon) leading = PinFormLeading::symbol(std::move(*icon));
  return withLeading(std::move(leading), std::move(content), std::move(trailing));
}

PinFormRow PinFormRow::withLeading(std::optional<PinFormLeading> leading, PinFormRowContent content,
                                   std::optional<ViewNode> trailing) {
  PinFormID identity = content.id ? std::move(*content.id) : PinFormID(content.title);
  return PinFormRow{std::move(leading), std::move(content.title), std::move(content.status), std::move(content.detail),
                    content.isEnabled,  std::move(content.toolTip), std::move(identity),        std::move(trailing)};
}

std::string PinFormRow::typeKey() const {
  return "PinFormRow<" + (trailing ? pinTypeKey(*trailing) : std::string("EmptyView")) + ">";
}

ViewNode PinFormRow::leadingMark(const PinFormLeading& mark, const DeclarativeEnvironment& environment) const {
  ViewNode shown;
  if (const auto* symbol = std::get_if<PinFormLeading::Symbol>(&mark.value)) {
    const double box = PinMetrics::formSymbolBox;
    shown = SymbolImage(symbol->name)
                .withFont({box, FontWeight::regular})
                .withFrame({box, box})
                .withForeground(PinColor::textSecondary());
  } else {
    const auto& avatar = std::get<PinFormLeading::Avatar>(mark.value);
    shown = PinProfileAvatar{avatar.initial, avatar.argbColor}.body(environment);
  }
  shown = std::move(shown).withOpacity(isEnabled ? 1 : PinOpacity::disabledIcon);
  // Centred in a column of its own, so titles line up whichever mark leads them.
  return ZStack({std::move(shown)}).withFlexibleFrame(FlexibleFrame{.minWidth = PinMetrics::formIconWidth,
                                                                    .maxWidth = PinMetrics::formIconWidth});
}

ViewNode PinFormRow::body(const DeclarativeEnvironment& environment) const {
  std::vector<ViewNode> texts;
  texts.push_back(Text(title).withFont(PinFont::body()).withForeground(isEnabled ? PinColor::textPrimary() : PinColor::textSecondary()));
  if (status) texts.push_back(PinStatusLine(*status));
  if (detail && !detail->empty()) {
    texts.push_back(Text(*detail).withFont(PinFont::caption()).withForeground(PinColor::textSecondary()));
  }
  std::vector<ViewNode> parts;
  if (leading) parts.push_back(leadingMark(*leading, environment));
  parts.push_back(VStack(std::move(texts), 2).withAlignment(Alignment::leading()));
  auto spacer = Spacer();
  spacer.minLength = PinSpacing::xs;
  parts.push_back(std::move(spacer));
  if (trailing) parts.push_back(*trailing);
  return HStack(std::move(parts), PinSpacing::sm)
      .withPadding(EdgeInsets::symmetric(PinSpacing::sm, PinMetrics::formRowVerticalPadding))
      .withFlexibleFrame(FlexibleFrame{.minHeight = PinMetrics::formRowMinHeight})
      .withHelp(toolTip.value_or(std::string()));
}

}  // namespace zelvora
