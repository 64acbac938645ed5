#include "PinUI/ManagerDetailView.hpp"

#include "PinUI/DesignTokens.hpp"
#include "PinUI/PinColors.hpp"
#include "PinUI/PinFonts.hpp"

namespace zelvora {

using namespace ui;

ManagerDetailView::ManagerDetailView(WindowServer& windows, ManagerModel& model, const L10n& l10n, ManagerPageViews pages)
    : model_(model), l10n_(l10n), pages_(std::move(pages)) {
  ManagerModel* owner = &model_;
  keyWindowChanges_ = windows.observeKeyWindow([owner](Window&) {
    auto refresh = owner->actions().refreshSystemState;
    if (refresh) refresh();
  });
}

ViewNode ManagerDetailView::body(const DeclarativeEnvironment& environment) const {
  const ManagerPage page = model_.page();
  if (pages_) {
    if (auto view = pages_(page, environment)) return std::move(*view);
  }
  return VStack({Text(title(page, l10n_)).withFont(PinFont::title()).withForeground(PinColor::textPrimary()).withId(placeholderTitleId),
                 Spacer()},
                0)
      .withAlignment(Alignment::leading())
      .withPadding(PinSpacing::lg)
      .withFlexibleFrame(FlexibleFrame{.maxWidth = kUnbounded, .maxHeight = kUnbounded, .alignment = Alignment::topLeading()})
      .withBackground(PinColor::bgWindow());
}

}  // namespace zelvora
