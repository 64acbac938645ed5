// LogExportDialog: the manager's export-logs command as the user meets it: a save panel proposing
// today's archive name, attached to the manager's window when there is one; a confirmed file is
// archived in the background, and a failure is shown in an alert, attached to that window while it
// is still open, else on its own. Cancelling is not a failure. Main actor only.
#pragma once

#include <memory>

#include "PinUI/L10n.hpp"
#include "Platform/UI/Model/UiContext.hpp"
#include "Platform/UI/Model/Window.hpp"
#include "Zelvora/DiagnosticsExport.hpp"

namespace zelvora {

// The texts the export puts into the archive's name and its failure messages, in the interface's
// language at the moment each is asked for.
DiagnosticsTexts diagnosticsTexts(const L10n& l10n);

// Shows the save panel: as a sheet of `presenting` on a later turn (nothing when that window has
// closed by then), or at once on its own without a window. Everything borrowed outlives the dialog
// and the export it starts.
void exportLogs(ui::UiContext& ui, const L10n& l10n, const DiagnosticsExport& exporter,
                const std::shared_ptr<ui::Window>& presenting);

}  // namespace zelvora
