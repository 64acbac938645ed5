#include "PinUI/SettingsPageViews.hpp"

#include "PinUI/BrowserSettingsView.hpp"
#include "PinUI/GeneralSettingsView.hpp"
#include "PinUI/PermissionsSettingsView.hpp"
#include "PinUI/ShortcutsSettingsView.hpp"
#include "PinUI/SourceSettingsView.hpp"

namespace zelvora {

ManagerPageViews settingsPageViews(ui::UiContext& ui, const ManagerModel& model, const L10n& l10n) {
  ui::UiContext* context = &ui;
  const ManagerModel* owner = &model;
  const L10n* texts = &l10n;
  return [context, owner, texts](ManagerPage page, const ui::DeclarativeEnvironment& environment) -> std::optional<ui::ViewNode> {
    switch (page) {
      case ManagerPage::general: return GeneralSettingsView(*owner, *texts, context->measurer()).body(environment);
      case ManagerPage::shortcuts: return ShortcutsSettingsView(*owner, *texts, *context).body(environment);
      case ManagerPage::source: return SourceSettingsView(*owner, *texts).body(environment);
      case ManagerPage::browser: return BrowserSettingsView(*owner, *texts, *context).body(environment);
      case ManagerPage::permissions: return PermissionsSettingsView(*owner, *texts).body(environment);
      case ManagerPage::about: return AboutSettingsView(*owner, *texts).body(environment);
      default: return std::nullopt;
    }
  };
}

}  // namespace zelvora
