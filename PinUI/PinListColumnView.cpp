#include "PinUI/PinListColumnView.hpp"

#include <algorithm>

#include "PinUI/DeckSectionHeader.hpp"
#include "PinUI/DesignTokens.hpp"
#include "PinUI/PinColors.hpp"
#include "PinUI/PinRowView.hpp"

namespace zelvora {

using namespace ui;

std::string PinListColumnView::rowId(const PinID& pin) { return "pinRow." + pin.description(); }

std::string PinListColumnView::headerId(const std::string& sectionId) { return "deckHeader." + sectionId; }

namespace {

// Whether the list shows section headers: not for a lone section without a deck.
bool showsHeaders(const std::vector<PinListSection>& sections) {
  return sections.size() > 1 || (sections.size() == 1 && sections.front().deck);
}

}  // namespace

ViewNode PinListColumnView::body(const DeclarativeEnvironment& environment) const {
  ManagerModel* owner = &model;
  const std::vector<PinListSection> sections = model.sections();
  const std::optional<PinRow> highlighted = model.selectedRow();
  const std::set<std::string>& targeted = targetedHeaders.get();
  Observed<std::set<std::string>>* targets = &targetedHeaders;

  std::vector<ViewNode> items;
  const bool headers = showsHeaders(sections);
  for (const PinListSection& section : sections) {
    if (headers) {
      const std::string id = headerId(section.id());
      DeckSectionHeader header{
          .model = model,
          .deck = section.deck,
          .count = std::int64_t(section.rows.size()),
          .isTargeted = targeted.contains(id),
          .onTargeted = [targets, id](bool over) {
            targets->modify([&](std::set<std::string>& ids) {
              if (over) {
                ids.insert(id);
              } else {
                ids.erase(id);
              }
            });
          },
          .l10n = l10n,
      };
      items.push_back(header.body(environment).withId(id));
    }
    for (const PinRow& row : section.rows) {
      const PinID pin = row.id();
      const std::string id = rowId(pin);
      PinRowView view{
          .model = model,
          .row = row,
          .isSelected = highlighted && highlighted->id() == pin,
          .onSelect = [owner, pin] { owner->setSelectedPinID(pin); },
          .onDoubleClick =
              [owner, pin] {
                owner->setSelectedPinID(pin);
                owner->actions().showPin(pin);
              },
          .interaction = interactions[id],
          .unfreezeInteraction = interactions[id + ".unfreeze"],
          .icons = icons,
          .l10n = l10n,
          .times = times,
      };
      const std::string text = pin.description();
      items.push_back(view.body(environment).withId(id).withDragItems([text] {
        return std::vector<PasteboardItem>{PasteboardItem::text(text)};
      }));
    }
  }

  const std::optional<PinID>& selected = model.selectedPinID();
  const std::string selectionKey = selected ? selected->description() : std::string();
  // The row slides into view, or jumps there when motion is reduced.
  const std::optional<DeclarativeAnimation> slide = PinMotion::resolved(PinMotion::fast(), environment.reduceMotion);
  return Scoped([items = std::move(items), owner, selectionKey, slide](NodeScope& scope) {
           NodeScope::Scroller scroll = scope.scroller();
           auto stack = VStack(items, itemSpacing)
                            .withPadding(EdgeInsets{.top = verticalPadding, .bottom = verticalPadding})
                            .withFlexibleFrame(FlexibleFrame{.maxWidth = kUnbounded})
                            .withId(rowsId);
           // Only a new selection scrolls: the rows rule writes the same one again at every
           // change of the rows, thumbnails included.
           return ScrollView({std::move(stack)})
               .withOnChange(selectionKey,
                             [owner, scroll, slide] {
                               const std::optional<PinID> now = owner->selectedPinID();
                               if (!now || !scroll) return;
                               const auto& rows = owner->rows();
                               const bool listed = std::any_of(rows.begin(), rows.end(),
                                                               [&](const PinRow& row) { return row.id() == *now; });
                               if (listed) scroll(rowId(*now), slide);
                             })
               .withId(scrollViewId);
         })
      .withFlexibleFrame(FlexibleFrame{.maxWidth = kUnbounded, .maxHeight = kUnbounded})
      .withBackground(PinColor::bgContent());
}

}  // namespace zelvora
