// QtAlertDialog: an alert as a modal QDialog (QMessageBox takes no accessory): message,
// informative text, an optional text field or hotkey recorder, and the buttons in the order given,
// the first one the default. A button answers 1000 + its index; Escape answers the button titled
// "Cancel" when there is one, and does nothing otherwise. GUI thread (the main actor) only.
#pragma once

#include <QDialog>
#include <optional>

#include "Platform/UI/Model/Alert.hpp"

class QLineEdit;

namespace zelvora::ui::qt {

class HotkeyField;

class QtAlertDialog final : public QDialog {
 public:
  explicit QtAlertDialog(const AlertSpec& spec);

  // Runs the dialog's own loop (posted work and timers keep running) until a button answers.
  AlertResult run();

 protected:
  void reject() override;

 private:
  std::optional<int> cancelIndex_;
  QLineEdit* textField_ = nullptr;
  HotkeyField* hotkey_ = nullptr;
};

}  // namespace zelvora::ui::qt
