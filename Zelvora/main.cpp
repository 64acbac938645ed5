// Zelvora: starts the runtime on Qt's main loop (on the X display when one answers, else
// offscreen, which it says), and ends cleanly on SIGINT or SIGTERM.
#include <chrono>
#include <csignal>

#include "Platform/Foundation/SystemLogger.hpp"
#include "Platform/Runtime/ProductionEnv.hpp"
#include "Platform/Runtime/QuitSignals.hpp"
#include "Platform/Runtime/ShutdownSequence.hpp"
#include "Platform/UI/Model/UiContext.hpp"
#include "Platform/UI/Qt/QtApplication.hpp"

int main(int argc, char** argv) {
  using namespace zelvora;
  // Under a file-size limit, a write past it must fail with EFBIG, so that the store's failure path
  // removes its temporary file and reports; by default SIGXFSZ would end the program mid-save.
  std::signal(SIGXFSZ, SIG_IGN);
  // How long the main actor may take to wind down before the application ends regardless.
  constexpr auto kShutdownWatchdog = std::chrono::seconds(5);

  // Declared first: the interface's toolkit outlives everything that uses it.
  ui::qt::QtApplication application(argc, argv, ZELVORA_SYMBOLS_DIR);
  runtime::ProductionEnv env(application.mainLoop());
  ui::UiContext ui(env, application.services());
  application.attach(ui);

  runtime::TaskBody shutdownWork = []() -> runtime::Async<void> { co_return; };
  runtime::ShutdownSequence shutdown(env, env, kShutdownWatchdog, std::move(shutdownWork));
  auto onQuit = [&shutdown](int) { shutdown.requestQuit(); };
  runtime::QuitSignals quitSignals(env.io(), std::move(onQuit));

  foundation::writeLineToStandardError("Zelvora: started");
  if (!application.hasDisplay()) {
    foundation::writeLineToStandardError("Zelvora: no display reachable, running offscreen");
  }
  env.runMainLoop();
  shutdown.finish();
  return 0;
}
