// BrowserSettingsView: the Browser settings page: the browser extension's state in each browser
// profile with the one action that moves each forward, and the command that clears the website
// data of web pins. While the page is shown it asks the application every two seconds (on the
// project clock) to refresh the extension's state, starting at once. Main actor only.
#pragma once

#include "PinUI/L10n.hpp"
#include "PinUI/ManagerModel.hpp"
#include "Platform/Runtime/Env.hpp"
#include "Platform/UI/Model/DeclarativeHost.hpp"
#include "Platform/UI/Model/UiContext.hpp"
#include "Platform/UI/Model/ViewNode.hpp"

namespace zelvora {

class BrowserSettingsView {
 public:
  static constexpr runtime::Duration refreshInterval = std::chrono::seconds(2);

  BrowserSettingsView(const ManagerModel& model, const L10n& l10n, ui::UiContext& ui) : model_(model), l10n_(l10n), ui_(ui) {}

  ui::ViewNode body(const ui::DeclarativeEnvironment& environment) const;

  // The label of the button of a row's action.
  static std::string actionTitle(const ChromeExtensionRowAction& action, const L10n& l10n);

 private:
  ui::ViewNode page(const ui::DeclarativeEnvironment& environment) const;

  const ManagerModel& model_;
  const L10n& l10n_;
  ui::UiContext& ui_;
};

}  // namespace zelvora
