// QtMainLoop: the main actor's loop when the interface runs on Qt: work is posted as events to a
// receiver on the GUI thread, so it runs in order, never inline, and also inside the nested loops
// of modal sessions (QMenu::exec, QDialog::exec). run() is QApplication::exec(). Work still queued
// when the loop is destroyed is destroyed unrun. Construct on the GUI thread after the
// QApplication; post(), leave() and isLoopThread() from any thread.
#pragma once

#include <memory>

#include "Platform/Runtime/MainLoop.hpp"

class QObject;

namespace zelvora::ui::qt {

class QtMainLoop final : public runtime::MainLoop {
 public:
  QtMainLoop();
  ~QtMainLoop() override;
  QtMainLoop(const QtMainLoop&) = delete;
  QtMainLoop& operator=(const QtMainLoop&) = delete;

  void post(runtime::UniqueFunction<void()> work) override;
  bool isLoopThread() const override;
  void run() override;
  void leave() override;

 private:
  std::unique_ptr<QObject> receiver_;
};

}  // namespace zelvora::ui::qt
