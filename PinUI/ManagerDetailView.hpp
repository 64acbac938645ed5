// ManagerDetailView: the manager's detail pane: the view of the model's current page, and one
// request to refresh the application's view of the system (permissions, login item, browser
// extension) each time any window of ours becomes key, for as long as the pane lives. The pages
// plug in through ManagerPageViews; a page without a view of its own shows its title. Main actor.
#pragma once

#include <functional>

#include "PinUI/L10n.hpp"
#include "PinUI/ManagerModel.hpp"
#include "Platform/UI/Model/DeclarativeHost.hpp"
#include "Platform/UI/Model/Registration.hpp"
#include "Platform/UI/Model/ViewNode.hpp"
#include "Platform/UI/Model/WindowServer.hpp"

namespace zelvora {

// The view of one page; none for a page that has no view yet.
using ManagerPageViews = std::function<std::optional<ui::ViewNode>(ManagerPage, const ui::DeclarativeEnvironment&)>;

class ManagerDetailView {
 public:
  static constexpr const char* placeholderTitleId = "manager.detail.title";

  ManagerDetailView(ui::WindowServer& windows, ManagerModel& model, const L10n& l10n, ManagerPageViews pages);
  ManagerDetailView(const ManagerDetailView&) = delete;
  ManagerDetailView& operator=(const ManagerDetailView&) = delete;

  ui::ViewNode body(const ui::DeclarativeEnvironment& environment) const;

 private:
  ManagerModel& model_;
  const L10n& l10n_;
  ManagerPageViews pages_;
  ui::Registration keyWindowChanges_;
};

}  // namespace zelvora
