// ModalRunner: what runs a modal session until it ends: the Qt backend's nested loops
// (QMenu::exec, QDialog::exec, QDrag::exec), or a test's drivers. Each call returns only when the
// session has ended; a runner that returns with the session still open leaves it to the caller,
// which dismisses it. Posted work and common-mode timers keep running inside. Main actor only.
#pragma once

#include <filesystem>
#include <optional>

#include "Platform/UI/Model/Alert.hpp"

namespace zelvora::ui {

class DragSession;
class MenuSession;

class ModalRunner {
 public:
  virtual ~ModalRunner() = default;

  virtual void runMenu(MenuSession& session) = 0;
  virtual AlertResult runAlert(const AlertSpec& spec) = 0;
  virtual std::optional<std::filesystem::path> runSavePanel(const SavePanelSpec& spec) = 0;
  virtual void runDrag(DragSession& session) = 0;
};

}  // namespace zelvora::ui
