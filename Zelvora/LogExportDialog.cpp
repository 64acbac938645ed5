#include "Zelvora/LogExportDialog.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "PinUI/L10nAccessors.hpp"

namespace zelvora {

namespace {

// The failure alert: attached to the window that asked while it is open, else on its own.
void showExportFailure(ui::UiContext& ui, const L10n& l10n, const std::weak_ptr<ui::Window>& presenting,
                       const std::string& informative) {
  ui::AlertSpec alert;
  alert.style = ui::AlertStyle::warning;
  alert.message = L10n::Diagnostics(l10n).exportFailed();
  alert.informative = informative;
  alert.buttons = {L10n::Common(l10n).ok()};
  auto window = presenting.lock();
  if (window && !window->isClosed()) {
    ui.alerts().beginSheet(alert, window, nullptr);
  } else {
    ui.alerts().runModal(alert);
  }
}

void runPanel(ui::UiContext& ui, const L10n& l10n, const DiagnosticsExport& exporter, const ui::SavePanelSpec& spec,
              const std::weak_ptr<ui::Window>& presenting) {
  const std::optional<std::filesystem::path> destination = ui.alerts().runSavePanel(spec);
  if (!destination || destination->empty()) return;
  exporter.saveLogs(*destination, [&ui, &l10n, presenting](std::string informative) {
    showExportFailure(ui, l10n, presenting, informative);
  });
}

}  // namespace

DiagnosticsTexts diagnosticsTexts(const L10n& l10n) {
  return DiagnosticsTexts{
      .fileName = [&l10n](std::string_view date) { return L10n::Diagnostics(l10n).fileName(date); },
      .folderName = [&l10n] { return L10n::Diagnostics(l10n).folderName(); },
      .zipFailed = [&l10n](int status) { return L10n::Diagnostics(l10n).zipFailed(status); },
      .zipFailedWithDetail =
          [&l10n](int status, std::string_view detail) {
            return L10n::Diagnostics(l10n).zipFailedWithDetail(status, detail);
          },
  };
}

void exportLogs(ui::UiContext& ui, const L10n& l10n, const DiagnosticsExport& exporter,
                const std::shared_ptr<ui::Window>& presenting) {
  ui::SavePanelSpec spec;
  spec.suggestedName = exporter.proposedFileName(ui.env().wallNow());
  spec.allowedExtensions = {"zip"};
  if (!presenting) {
    runPanel(ui, l10n, exporter, spec, {});
    return;
  }
  // A sheet opens once the current event is handled, and only on a window still open then.
  std::weak_ptr<ui::Window> window = presenting;
  ui.queue().post([&ui, &l10n, &exporter, spec = std::move(spec), window] {
    auto owner = window.lock();
    if (!owner || owner->isClosed()) return;
    runPanel(ui, l10n, exporter, spec, window);
  });
}

}  // namespace zelvora
