// settingsPageViews: the manager's settings pages as the detail pane's page views; none for the
// Pins page and for a page not built here. Main actor only.
#pragma once

#include "PinUI/L10n.hpp"
#include "PinUI/ManagerDetailView.hpp"
#include "PinUI/ManagerModel.hpp"
#include "Platform/UI/Model/UiContext.hpp"

namespace zelvora {

// `ui`, `model` and `l10n` outlive the views.
ManagerPageViews settingsPageViews(ui::UiContext& ui, const ManagerModel& model, const L10n& l10n);

}  // namespace zelvora
