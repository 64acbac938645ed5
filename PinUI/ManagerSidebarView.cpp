#include "PinUI/ManagerSidebarView.hpp"

#include "PinUI/DesignTokens.hpp"
#include "PinUI/L10nAccessors.hpp"
#include "PinUI/PinColors.hpp"
#include "PinUI/PinFonts.hpp"
#include "PinUI/PinSelectionRows.hpp"

namespace zelvora {

using namespace ui;

std::string ManagerSidebarView::rowId(ManagerPage page) { return "manager.sidebar." + std::string(rawValue(page)); }

std::string ManagerSidebarView::symbol(ManagerPage page) {
  switch (page) {
    case ManagerPage::pins: return "pin";
    case ManagerPage::general: return "gearshape";
    case ManagerPage::shortcuts: return "command";
    case ManagerPage::source: return "square.topthird.inset.filled";
    case ManagerPage::browser: return "safari";
    case ManagerPage::permissions: return "hand.raised";
    case ManagerPage::about: return "info.circle";
  }
  return "pin";
}

ViewNode ManagerSidebarView::body(const DeclarativeEnvironment& environment) const {
  const ManagerPage current = model.page();
  ManagerModel* owner = &model;
  auto row = [&](ManagerPage page, std::optional<std::int64_t> count) {
    PinSidebarRow sidebarRow{
        .title = title(page, l10n),
        .symbol = symbol(page),
        .count = count,
        .isSelected = current == page,
        .onSelect = [owner, page] { owner->setPage(page); },
        .interaction = interactions[rowId(page)],
    };
    return sidebarRow.body(environment).withId(rowId(page));
  };
  std::vector<ViewNode> rows;
  rows.push_back(row(ManagerPage::pins, std::int64_t(model.rows().size())));
  rows.push_back(Text(L10n::Manager(l10n).settingsHeader())
                     .withFont(PinFont::caption())
                     .withForeground(PinColor::textSecondary())
                     .withPadding(EdgeInsets{.top = PinSpacing::sm,
                                             .leading = PinMetrics::selectionRowInset + PinSpacing::xs,
                                             .bottom = PinMetrics::sidebarSectionHeaderBottom})
                     .withId(settingsHeaderId));
  for (ManagerPage page : kManagerSettingsPages) rows.push_back(row(page, std::nullopt));
  rows.push_back(Spacer());
  return VStack(std::move(rows), 0).withAlignment(Alignment::leading()).withPadding(EdgeInsets{.top = PinSpacing::xs});
}

}  // namespace zelvora
