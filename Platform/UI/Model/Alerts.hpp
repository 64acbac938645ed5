// Alerts: modal alerts and the save panel. runModal returns 1000 + the index of the button
// pressed; a sheet answers its completion on a later turn. Every alert shown reaches the backend.
// Main actor only.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "Platform/UI/Model/Alert.hpp"
#include "Platform/UI/Model/MainQueue.hpp"
#include "Platform/UI/Model/ModalRunner.hpp"
#include "Platform/UI/Model/ModalSessions.hpp"
#include "Platform/UI/Model/UiBackend.hpp"

namespace zelvora::ui {

class Window;

class Alerts {
 public:
  Alerts(MainQueue& queue, ModalRunner& runner, ModalSessions& sessions, UiBackend& backend)
      : queue_(queue), runner_(runner), sessions_(sessions), backend_(backend) {}

  AlertResult runModal(const AlertSpec& spec);
  // Shows the alert attached to `window` and answers `completion` with the result; nothing is
  // answered when the window has gone by then.
  void beginSheet(const AlertSpec& spec, const std::shared_ptr<Window>& window, std::function<void(AlertResult)> completion);
  std::optional<std::filesystem::path> runSavePanel(const SavePanelSpec& spec);

 private:
  MainQueue& queue_;
  ModalRunner& runner_;
  ModalSessions& sessions_;
  UiBackend& backend_;
};

}  // namespace zelvora::ui
