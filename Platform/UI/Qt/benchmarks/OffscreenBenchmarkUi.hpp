// The interface model over the Qt backend for a benchmark: offscreen, no X server, in a production
// environment on Qt's loop. One a benchmark run; declare it first so it goes last. Main thread only.
#pragma once

#include <QtGlobal>

#include "Platform/Runtime/ProductionEnv.hpp"
#include "Platform/UI/Model/UiContext.hpp"
#include "Platform/UI/Qt/QtApplication.hpp"

namespace zelvora::ui::qt::benchmarks {

// The program's name only: Qt takes no arguments of ours.
struct BenchmarkArguments {
  int argc = (qputenv("QT_QPA_PLATFORM", "offscreen"), 1);
  char name[16] = "bench";
  char* argv[2] = {name, nullptr};
};

struct OffscreenBenchmarkUi {
  OffscreenBenchmarkUi() { application.attach(ui); }

  BenchmarkArguments arguments;
  QtApplication application{arguments.argc, arguments.argv, {}};
  runtime::ProductionEnv env{application.mainLoop()};
  UiContext ui{env, application.services()};
};

}  // namespace zelvora::ui::qt::benchmarks
