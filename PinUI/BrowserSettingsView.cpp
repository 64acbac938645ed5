#include "PinUI/BrowserSettingsView.hpp"

#include <memory>
#include <vector>

#include "PinUI/PinButtonStyles.hpp"
#include "PinUI/PinFormRowBuilder.hpp"
#include "PinUI/PinSection.hpp"
#include "PinUI/PinStatusViews.hpp"
#include "PinUI/SettingsBinding.hpp"

namespace zelvora {

using namespace ui;
using B = PinFormRowBuilder;

namespace {

PinStatusTone statusTone(ChromeExtensionStatusTone tone) {
  switch (tone) {
    case ChromeExtensionStatusTone::live: return PinStatusTone::live;
    case ChromeExtensionStatusTone::neutral: return PinStatusTone::neutral;
    case ChromeExtensionStatusTone::stale: return PinStatusTone::stale;
    case ChromeExtensionStatusTone::lost: return PinStatusTone::lost;
  }
  return PinStatusTone::neutral;
}

}  // namespace

std::string BrowserSettingsView::actionTitle(const ChromeExtensionRowAction& action, const L10n& l10n) {
  struct Title {
    const L10n& l10n;
    std::string operator()(const ChromeExtensionRowAction::Install&) const { return l10n.string("extensionStatus.action.install"); }
    std::string operator()(const ChromeExtensionRowAction::EnableInChrome&) const {
      return l10n.string("extensionStatus.action.enableInChrome");
    }
    std::string operator()(const ChromeExtensionRowAction::Connect&) const { return l10n.string("extensionStatus.action.connect"); }
    std::string operator()(const ChromeExtensionRowAction::Repair&) const { return l10n.string("extensionStatus.action.repair"); }
  };
  return std::visit(Title{l10n}, action.value);
}

ViewNode BrowserSettingsView::body(const DeclarativeEnvironment& environment) const {
  // The refresh timer lives in the page's own state, so it stops when the page leaves the tree.
  const ManagerModel* owner = &model_;
  UiContext* context = &ui_;
  // The body is expanded after this value is gone: the closure keeps a copy.
  return Scoped([view = *this, owner, context, environment](NodeScope& scope) {
    scope.state<UiTimer>([owner, context] {
      const auto refresh = [owner] { owner->actions().refreshBrowserExtensionState(); };
      refresh();
      return context->scheduleTimer(UiTimer::Options{.interval = refreshInterval, .repeats = true},
                                    [refresh](UiTimer&) { refresh(); });
    });
    return view.page(environment);
  });
}

ViewNode BrowserSettingsView::page(const DeclarativeEnvironment& environment) const {
  const ManagerSettings& settings = model_.settings();
  const ManagerModel* owner = &model_;
  PinSection extension(l10n_.string("settings.browserExtension.section"), l10n_.string("settings.browserExtension.footer"), [&] {
    std::vector<B::Entries> rows;
    for (const ChromeExtensionRow& row : settings.chromeExtensionRows) {
      const PinFormLeading leading = row.avatar ? PinFormLeading::avatar(row.avatar->initial, row.avatar->argbColor)
                                                : PinFormLeading::symbol("puzzlepiece.extension");
      std::optional<ViewNode> trailing;
      if (row.action) {
        trailing = pinButtonStyle(PinButtonConfiguration::titled(actionTitle(*row.action, l10n_),
                                                                 [owner, action = *row.action] {
                                                                   owner->actions().performChromeExtensionAction(action);
                                                                 }),
                                  PinButtonVariant::secondary, PinButtonSize::regular, environment);
      }
      rows.push_back(B::buildBlock(PinFormRow::withLeading(
          leading, {.title = row.title, .status = PinFormStatus{statusTone(row.tone), row.statusText}, .id = PinFormID(row.id)},
          std::move(trailing))));
    }
    return B::buildArray(std::move(rows));
  });
  PinSection webCards(l10n_.string("settings.webCards.section"), std::nullopt, [&] {
    PinButtonConfiguration clear =
        PinButtonConfiguration::titled(l10n_.string("settings.webData.clear"), settingsCommand(model_, &ManagerActions::clearWebData));
    clear.role = PinButtonRole::destructive;
    return B::buildBlock(settingsRow(l10n_, "trash", "settings.webData.title", "settings.webData.detail",
                                     pinButtonStyle(std::move(clear), PinButtonVariant::destructive, PinButtonSize::regular, environment)));
  });
  return PinSettingsPage{{extension.body(environment), webCards.body(environment)}}.body(environment);
}

}  // namespace zelvora
