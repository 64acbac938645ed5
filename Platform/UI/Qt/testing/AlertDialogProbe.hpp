// AlertDialogProbe: reads and answers the next alert dialog from inside the modal session that shows
// it, for tests outside the backend: once a dialog is open it records the texts of its labels and
// buttons, then clicks the button of the given index. A dialog still open after ten seconds is
// closed, so a stuck session fails instead of hanging. Arm it before the alert is run and keep it
// until the run returns. GUI thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace zelvora::ui::qt::testing {

class AlertDialogProbe {
 public:
  explicit AlertDialogProbe(int buttonIndex);
  ~AlertDialogProbe();
  AlertDialogProbe(const AlertDialogProbe&) = delete;
  AlertDialogProbe& operator=(const AlertDialogProbe&) = delete;

  bool sawDialog() const { return sawDialog_; }
  // The dialog's label texts, in order.
  const std::vector<std::string>& texts() const { return texts_; }
  const std::vector<std::string>& buttons() const { return buttons_; }

 private:
  void poll();

  struct Timers;
  int buttonIndex_;
  bool sawDialog_ = false;
  std::vector<std::string> texts_;
  std::vector<std::string> buttons_;
  std::unique_ptr<Timers> timers_;
};

}  // namespace zelvora::ui::qt::testing
