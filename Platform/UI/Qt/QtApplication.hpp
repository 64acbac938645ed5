// QtApplication: the application's Qt side in one owner, with no Qt in its header: it picks the
// display (the X server DISPLAY names when it answers, else offscreen, unless QT_QPA_PLATFORM says
// otherwise), makes the QApplication, the main loop the main actor posts into, the backend, the
// modal runner, the system's pointer, appearance and text measuring, and the symbols drawn from our
// SVG set. Build it first in main, on the main thread, and keep it until the end; GUI thread only.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>

#include "Platform/Runtime/MainLoop.hpp"
#include "Platform/UI/Model/UiContext.hpp"

namespace zelvora::ui::qt {

class QtBackend;

class QtApplication {
 public:
  // `argc` and `argv` must outlive the application, as Qt requires; `symbolsDirectory` holds one
  // SVG drawing a symbol name.
  QtApplication(int& argc, char** argv, std::filesystem::path symbolsDirectory);
  ~QtApplication();
  QtApplication(const QtApplication&) = delete;
  QtApplication& operator=(const QtApplication&) = delete;

  // False when no display answered and the interface runs offscreen.
  bool hasDisplay() const;
  std::shared_ptr<runtime::MainLoop> mainLoop() const;
  // What a UiContext is built on; all of it lives as long as this application.
  UiServices services();
  // The context the backend shows, once it is built.
  void attach(UiContext& context);
  QtBackend& backend();
  // Called when the desktop session ends (it asks the application to save its state) or when the
  // toolkit itself is about to quit; the owner turns either into its quit request.
  void onSessionEnd(std::function<void()> handler);
  // Called when the system's locale changes, and each time the application becomes the active one.
  void onLocaleChange(std::function<void()> handler);
  void onApplicationActive(std::function<void()> handler);
  // After the main loop returned: runs the work queued for it meanwhile (and what that work queues
  // in turn), so that tasks ended by the teardown finish while what they touch still exists.
  void runQueuedWork();
  // Drops the work still queued for the main loop, after the runtime has closed it for good: that
  // work belongs to tasks of the runtime, which must go while the runtime still exists.
  void discardQueuedWork();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace zelvora::ui::qt
