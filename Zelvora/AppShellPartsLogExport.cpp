// The log export of AppShellParts: the manager's command, its save panel on the manager's window.
#include "Zelvora/AppShellParts.hpp"
#include "Zelvora/LogExportDialog.hpp"

namespace zelvora {

// Runs also before the manager window was made: the panel then shows on its own.
void AppShellParts::addLogExportAction(ManagerActions& actions) {
  actions.exportLogs = [this] {
    if (!diagnostics_) {
      diagnostics_ = std::make_unique<DiagnosticsExport>(b_.env, b_.debugLog.logFile(), b_.debugLog,
                                                         diagnosticsTexts(b_.l10n));
    }
    const auto window = managerWindow_ ? managerWindow_->controller().hostWindow() : nullptr;
    exportLogs(b_.ui, b_.l10n, *diagnostics_, window);
  };
}

}  // namespace zelvora
