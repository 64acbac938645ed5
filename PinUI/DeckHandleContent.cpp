#include "PinUI/DeckHandleContent.hpp"

#include <algorithm>

#include "PinUI/L10nAccessors.hpp"

namespace zelvora {

StatusIndicator worstIndicator(const std::vector<std::optional<DeckMemberInfo>>& members) {
  StatusIndicator worst = StatusIndicator::live;
  for (const auto& member : members) {
    if (member && member->state) worst = std::max(worst, indicator(*member->state));
  }
  return worst;
}

DeckHandleView::Content deckHandleContent(const PinDeck& deck, const std::vector<std::optional<DeckMemberInfo>>& members,
                                          DockEdge edge) {
  DeckHandleView::Content content;
  content.edge = edge;
  if (deck.isAnonymous() && !members.empty() && members.front()) {
    const DeckMemberInfo& topmost = *members.front();
    if (topmost.isFrozen) {
      content.leading = DeckHandleView::FrozenLeading{};
    } else {
      content.leading = DeckHandleView::AppIconLeading{topmost.bundleID};
    }
    content.title = topmost.title;
    return content;
  }
  content.leading = DeckHandleView::StatusLeading{worstIndicator(members)};
  content.title = deck.name.value_or(std::string());
  content.count = static_cast<int>(members.size());
  return content;
}

DeckHandleView::Style deckHandleStyle(const L10n& l10n, const PinDeck* deck, bool isDropTarget, bool isExpanded,
                                      const std::optional<std::string>& topmostTitle) {
  if (isDropTarget) {
    const std::string subject =
        deck && deck->name ? *deck->name : topmostTitle.value_or(std::string());
    const L10n::Deck texts(l10n);
    const bool creates = deck && deck->isAnonymous();
    return DeckHandleView::Style::dropTarget(creates ? texts.dropToCreate(subject) : texts.dropToJoin(subject));
  }
  if (isExpanded) return DeckHandleView::Style::active();
  return DeckHandleView::Style::normal();
}

}  // namespace zelvora
