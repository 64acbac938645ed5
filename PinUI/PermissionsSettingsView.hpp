// PermissionsSettingsView and AboutSettingsView: the Permissions settings page (whether the two
// system permissions are held, with the way to grant a missing one) and the About page (icon,
// name and version, then the update settings and the diagnostics export where the application
// offers them). Both read the model's settings and report through its actions. Main actor only.
#pragma once

#include <string_view>

#include "PinCore/Capability.hpp"
#include "PinUI/L10n.hpp"
#include "PinUI/ManagerModel.hpp"
#include "PinUI/PinFormRow.hpp"
#include "Platform/UI/Model/DeclarativeHost.hpp"
#include "Platform/UI/Model/ViewNode.hpp"

namespace zelvora {

class PermissionsSettingsView {
 public:
  PermissionsSettingsView(const ManagerModel& model, const L10n& l10n) : model_(model), l10n_(l10n) {}

  ui::ViewNode body(const ui::DeclarativeEnvironment& environment) const;

 private:
  PinFormRow permissionRow(Permission permission, const char* icon, std::string_view titleKey, std::string_view detailKey,
                           const ui::DeclarativeEnvironment& environment) const;

  const ManagerModel& model_;
  const L10n& l10n_;
};

class AboutSettingsView {
 public:
  static constexpr const char* iconId = "settings.about.icon";
  static constexpr const char* productName = "Zelvora";
  static constexpr const char* versionId = "settings.about.version";

  AboutSettingsView(const ManagerModel& model, const L10n& l10n) : model_(model), l10n_(l10n) {}

  ui::ViewNode body(const ui::DeclarativeEnvironment& environment) const;

 private:
  ui::ViewNode header() const;

  const ManagerModel& model_;
  const L10n& l10n_;
};

}  // namespace zelvora
