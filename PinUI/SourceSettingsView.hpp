// SourceSettingsView: the Source settings page: the switches that keep hidden or covered source
// windows refreshing, shown only where the running system supports them, and the count of
// source windows hidden on the stage with the command that puts them all back. Main actor only.
#pragma once

#include "PinUI/L10n.hpp"
#include "PinUI/ManagerModel.hpp"
#include "Platform/UI/Model/DeclarativeHost.hpp"
#include "Platform/UI/Model/ViewNode.hpp"

namespace zelvora {

class SourceSettingsView {
 public:
  SourceSettingsView(const ManagerModel& model, const L10n& l10n) : model_(model), l10n_(l10n) {}

  ui::ViewNode body(const ui::DeclarativeEnvironment& environment) const;

 private:
  const ManagerModel& model_;
  const L10n& l10n_;
};

}  // namespace zelvora
