// The interface language in AppShellParts: the observers that read it again, and what a change of
// it relabels; and the permission guide's start.
#include "Zelvora/AppShellParts.hpp"
#include "Zelvora/AppVersion.hpp"

#include "PinSystem/Permissions.hpp"
#include "PinUI/UserDefaultsLanguagePreference.hpp"
#include "Zelvora/LocalizedPickerLabels.hpp"
#include "Zelvora/ManagerSettingsFilling.hpp"

namespace zelvora {

namespace {

// Runs `work` on the main actor, later: what reports a change may be in the middle of its own work.
void later(runtime::Env& env, std::string_view label, std::function<void()> work) {
  runtime::TaskBody body = [work = std::move(work)]() -> runtime::Async<void> {
    work();
    co_return;
  };
  runtime::spawn(env, env.mainActor(), label, std::move(body));
}

const char* caseName(AppLanguage language) {
  switch (language.value()) {
    case AppLanguage::system:
      return "system";
    case AppLanguage::simplifiedChinese:
      return "simplifiedChinese";
    case AppLanguage::english:
      return "english";
  }
  return "system";
}

}  // namespace

// A burst of reports queues several reloads; only a real change of language tells `onChange`.
void AppShellParts::observeLanguageChanges(std::function<void()> onChange) {
  auto& env = b_.env;
  auto& l10n = b_.l10n;
  const auto reload = [&env, &l10n] { later(env, "language.reload", [&l10n] { l10n.reload(); }); };
  localeObserver_ = b_.ui.applicationEvents().observe(ui::ApplicationEvents::Kind::localeChange, reload);
  activationObserver_ = b_.ui.applicationEvents().observe(ui::ApplicationEvents::Kind::activation, reload);
  languageObservation_ = l10n.observeLanguageChange([&env, onChange = std::move(onChange)] {
    later(env, "languageDidChange", onChange);
  });
}

void AppShellParts::removeLanguageObservers() {
  localeObserver_.cancel();
  activationObserver_.cancel();
  languageObservation_.cancel();
}

std::string AppShellParts::appLanguageName() {
  return caseName(AppLanguage::current(UserDefaultsLanguagePreference(b_.defaults)));
}

void AppShellParts::relabelPicker() {
  if (pickerModel_) pickerModel_->setLabels(localizedPickerLabels(b_.l10n));
}

void AppShellParts::refreshLanguageSettings() {
  const AppLanguage language = AppLanguage::current(UserDefaultsLanguagePreference(b_.defaults));
  std::string version = AppVersion::versionString(b_.shortVersion, b_.buildNumber, b_.l10n);
  manager_.modifySettings([language, &version](ManagerSettings& settings) {
    settings.appLanguage = language;
    settings.versionString = std::move(version);
  });
}

void AppShellParts::showPermissionGuide(Permission permission) {
  auto& desktop = b_.desktop;
  auto guide = permissionGuide_;
  const PermissionGuideSteps steps{
      .hasAccessibility = [&desktop] { return Permissions::hasAccessibility(desktop.accessibility()); },
      .isAccessibilityEffective =
          [&desktop] { return Permissions::isAccessibilityEffective(desktop.accessibility(), desktop.eventTaps()); },
      .requestAccessibility = [&desktop] { Permissions::requestAccessibility(desktop.privacyAccess()); },
      .requestScreenRecording = [&desktop] { Permissions::requestScreenRecording(desktop.privacyAccess()); },
      .openSettings = openPermissionSettings,
      .startGuide = [guide](Permission which, PermissionGuideStage stage) { guide->start(which, stage); },
  };
  static_cast<void>(zelvora::showPermissionGuide(permission, steps));
}

}  // namespace zelvora
