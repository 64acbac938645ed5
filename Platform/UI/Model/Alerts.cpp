#include "Platform/UI/Model/Alerts.hpp"

#include <algorithm>

#include "Platform/UI/Model/Window.hpp"

namespace zelvora::ui {

AlertResult Alerts::runModal(const AlertSpec& spec) {
  backend_.alertShown(spec);
  AlertResult result;
  {
    ModalSessions::Scope scope(sessions_);
    result = runner_.runAlert(spec);
  }
  // An answer outside the buttons means the first (an alert always has at least that one).
  const int buttons = std::max<int>(1, static_cast<int>(spec.buttons.size()));
  if (result.response < alertFirstButtonReturn || result.response >= alertFirstButtonReturn + buttons) {
    result.response = alertFirstButtonReturn;
  }
  return result;
}

void Alerts::beginSheet(const AlertSpec& spec, const std::shared_ptr<Window>& window,
                        std::function<void(AlertResult)> completion) {
  std::weak_ptr<Window> weakWindow = window;
  queue_.post([this, spec, weakWindow, completion = std::move(completion)] {
    auto owner = weakWindow.lock();
    if (!owner || owner->isClosed()) return;
    auto result = runModal(spec);
    if (completion) completion(std::move(result));
  });
}

std::optional<std::filesystem::path> Alerts::runSavePanel(const SavePanelSpec& spec) {
  backend_.savePanelShown(spec);
  ModalSessions::Scope scope(sessions_);
  return runner_.runSavePanel(spec);
}

}  // namespace zelvora::ui
