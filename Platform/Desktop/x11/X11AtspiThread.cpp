#include "Platform/Desktop/x11/X11AtspiThread.hpp"

#include <atspi/atspi.h>

namespace zelvora::desktop::x11 {

namespace {

gboolean runWork(gpointer data) {
  (*static_cast<runtime::UniqueFunction<void()>*>(data))();
  return G_SOURCE_REMOVE;
}

void dropWork(gpointer data) { delete static_cast<runtime::UniqueFunction<void()>*>(data); }

// libatspi finds the accessibility bus through the session bus (or AT_SPI_BUS_ADDRESS); without
// either it would start a session bus of its own through X11 autolaunch, which we never want.
bool hasBusAddress() {
  return g_getenv("AT_SPI_BUS_ADDRESS") != nullptr || g_getenv("DBUS_SESSION_BUS_ADDRESS") != nullptr;
}

}  // namespace

X11AtspiThread::X11AtspiThread(runtime::Env& env, std::chrono::milliseconds messagingTimeout)
    : env_(env), timeout_(messagingTimeout), context_(g_main_context_new()) {
  std::promise<bool> started;
  auto connected = started.get_future();
  thread_ = std::thread([this, &started] { loop(started); });
  connected_ = connected.get();
}

X11AtspiThread::~X11AtspiThread() {
  post([stopped = stopped_] { *stopped = true; });
  thread_.join();
  // libatspi keeps its bus connection attached to this context for the rest of the process (a
  // later thread moves it onto its own), so the context is left to it rather than freed here.
}

void X11AtspiThread::post(runtime::UniqueFunction<void()> work) {
  auto* held = new runtime::UniqueFunction<void()>([stopped = stopped_, work = std::move(work)]() mutable {
    if (!*stopped) work();
  });
  g_main_context_invoke_full(context_, G_PRIORITY_DEFAULT, runWork, held, dropWork);
}

void X11AtspiThread::loop(std::promise<bool>& started) {
  g_main_context_push_thread_default(context_);
  bool connected = false;
  if (hasBusAddress()) {
    const int initialised = atspi_init();
    connected = (initialised == 0 || initialised == 1) && atspi_get_a11y_bus() != nullptr;
    if (connected) {
      atspi_set_main_context(context_);
      const int timeout = static_cast<int>(timeout_.count());
      atspi_set_timeout(timeout, timeout);
    }
  }
  started.set_value(connected);
  while (!*stopped_) g_main_context_iteration(context_, TRUE);
  // What is still queued runs as nothing, so that it lets go of what it holds.
  for (int turn = 0; turn < 1000 && g_main_context_pending(context_); ++turn) g_main_context_iteration(context_, FALSE);
  g_main_context_pop_thread_default(context_);
}

}  // namespace zelvora::desktop::x11
