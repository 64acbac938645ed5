#include "PinUI/PermissionsSettingsView.hpp"

#include <vector>

#include "PinUI/DesignTokens.hpp"
#include "PinUI/PinButtonStyles.hpp"
#include "PinUI/PinColors.hpp"
#include "PinUI/PinFonts.hpp"
#include "PinUI/PinFormRowBuilder.hpp"
#include "PinUI/PinSection.hpp"
#include "PinUI/PinStatusViews.hpp"
#include "PinUI/SettingsBinding.hpp"

namespace zelvora {

using namespace ui;
using B = PinFormRowBuilder;

namespace {

ViewNode secondaryButton(std::string title, std::function<void()> action, const DeclarativeEnvironment& environment) {
  return pinButtonStyle(PinButtonConfiguration::titled(std::move(title), std::move(action)), PinButtonVariant::secondary,
                        PinButtonSize::regular, environment);
}

}  // namespace

ViewNode PermissionsSettingsView::body(const DeclarativeEnvironment& environment) const {
  PinSection section(std::nullopt, l10n_.string("settings.permissions.footer"), [&] {
    return B::buildBlock(permissionRow(Permission::screenRecording, "display", "settings.permission.screenRecording.title",
                                       "settings.permission.screenRecording.detail", environment),
                         permissionRow(Permission::accessibility, "accessibility", "settings.permission.accessibility.title",
                                       "settings.permission.accessibility.detail", environment));
  });
  return PinSettingsPage{{section.body(environment)}}.body(environment);
}

PinFormRow PermissionsSettingsView::permissionRow(Permission permission, const char* icon, std::string_view titleKey,
                                                  std::string_view detailKey, const DeclarativeEnvironment& environment) const {
  const auto& held = model_.settings().permissions;
  const auto found = held.find(permission);
  const bool granted = found != held.end() && found->second;
  std::vector<ViewNode> parts;
  parts.push_back(PinStatusLine(granted ? PinStatusTone::live : PinStatusTone::neutral,
                                l10n_.string(granted ? "settings.permission.granted" : "settings.permission.notGranted"))
                      .withFixedSize());
  if (!granted) {
    const ManagerModel* owner = &model_;
    parts.push_back(secondaryButton(
                        l10n_.string("settings.openSystemSettings"), [owner, permission] { owner->actions().openPermissionSettings(permission); },
                        environment)
                        .withFixedSize());
  }
  return settingsRow(l10n_, icon, titleKey, detailKey, HStack(std::move(parts), PinSpacing::sm));
}

ViewNode AboutSettingsView::header() const {
  auto icon = SymbolImage("pin.fill").withFrame(Size{PinMetrics::aboutIconSize, PinMetrics::aboutIconSize}).withId(iconId);
  auto name = Text(productName).withFont(PinFont::title()).withForeground(PinColor::textPrimary()).withPadding(EdgeInsets{10, 0, 0, 0});
  auto version = Text(model_.settings().versionString)
                     .withFont(PinFont::caption())
                     .withForeground(PinColor::textSecondary())
                     .withPadding(EdgeInsets{3, 0, 0, 0})
                     .withTextSelection()
                     .withId(versionId);
  return VStack({std::move(icon), std::move(name), std::move(version)}, 0)
      .withPadding(EdgeInsets{PinSpacing::lg, 0, PinSpacing::xs, 0})
      .withFlexibleFrame(FlexibleFrame{.maxWidth = kUnbounded});
}

ViewNode AboutSettingsView::body(const DeclarativeEnvironment& environment) const {
  const ManagerSettings& settings = model_.settings();
  std::vector<ViewNode> content{header()};
  if (settings.automaticallyChecksForUpdates) {
    const ManagerModel* owner = &model_;
    PinSection updates(l10n_.string("settings.updates.section"), std::nullopt, [&] {
      auto automatic = settingsSwitch(*settings.automaticallyChecksForUpdates,
                                      [owner](bool value) { owner->actions().setAutomaticallyChecksForUpdates(value); });
      return B::buildBlock(
          settingsRow(l10n_, "arrow.triangle.2.circlepath", "settings.autoUpdate.title", "settings.autoUpdate.detail",
                      automatic.body(environment)),
          settingsRow(l10n_, "arrow.down.circle", "settings.checkForUpdates.title", std::nullopt,
                      secondaryButton(l10n_.string("settings.checkForUpdates.button"),
                                      settingsCommand(model_, &ManagerActions::checkForUpdates), environment)));
    });
    content.push_back(updates.body(environment));
  }
  if (settings.canExportLogs) {
    PinSection diagnostics(std::nullopt, std::nullopt, [&] {
      return B::buildBlock(settingsRow(l10n_, "doc.text", "settings.diagnostics.title", "settings.diagnostics.detail",
                                       secondaryButton(l10n_.string("settings.diagnostics.export"),
                                                       settingsCommand(model_, &ManagerActions::exportLogs), environment)));
    });
    content.push_back(diagnostics.body(environment));
  }
  return PinSettingsPage{std::move(content)}.body(environment);
}

}  // namespace zelvora
