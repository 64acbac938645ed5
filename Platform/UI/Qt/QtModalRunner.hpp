// QtModalRunner: runs the model's modal sessions as Qt's nested loops: QMenu::exec for menus,
// QtAlertDialog for alerts, a QFileDialog for the save panel, and an event loop that follows the
// pointer for drags. Posted main-actor work and Qt timers keep running inside each. A menu with no
// location opens at the pointer. GUI thread (the main actor) only.
#pragma once

#include "Platform/UI/Model/ModalRunner.hpp"

namespace zelvora::ui::qt {

class QtBackend;

class QtModalRunner final : public ModalRunner {
 public:
  explicit QtModalRunner(QtBackend& backend) : backend_(backend) {}

  void runMenu(MenuSession& session) override;
  AlertResult runAlert(const AlertSpec& spec) override;
  std::optional<std::filesystem::path> runSavePanel(const SavePanelSpec& spec) override;
  void runDrag(DragSession& session) override;

 private:
  QtBackend& backend_;
};

}  // namespace zelvora::ui::qt
