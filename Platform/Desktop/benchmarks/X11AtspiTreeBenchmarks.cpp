// Reading the element tree of a GTK application of about 150 elements through the X11 backend
// (each element's role and children, one batched read an element, as the element trees walk it),
// next to as many bare D-Bus round trips to the same application (a Peer.Ping on the
// accessibility bus, through sd-bus). The tree read should stay within 1.5x of the round trips.
// Starts its own Xvfb with openbox, a private session bus with its accessibility bus, and the
// GTK test application.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <systemd/sd-bus.h>

#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "Platform/Desktop/x11/X11Desktop.hpp"
#include "Platform/Desktop/x11/testing/X11AtspiTestSession.hpp"
#include "Platform/Desktop/x11/testing/X11Session.hpp"
#include "Platform/Runtime/ProductionEnv.hpp"

namespace {

using namespace zelvora;
using namespace zelvora::desktop;
using namespace zelvora::desktop::x11;

// The fixed elements of the test application and its labels make about 150.
constexpr int kLabels = 136;

struct Stage {
  std::unique_ptr<testing::X11Session> session;
  std::optional<testing::X11AtspiTestApplication> app;
  std::unique_ptr<runtime::ProductionEnv> env;
  foundation::SystemLog log{false};
  std::unique_ptr<X11Desktop> desktop;
  std::string error;

  ElementRef window() const { return ElementRef{app->pid(), app->window()}; }

  ~Stage() {
    desktop.reset();
    env.reset();
  }
};

std::size_t readTree(X11Desktop& desktop, ElementRef root) {
  static constexpr std::string_view kNames[] = {"AXRole", "AXChildren"};
  std::deque<ElementRef> queue{root};
  std::size_t read = 0;
  while (!queue.empty()) {
    const auto element = queue.front();
    queue.pop_front();
    const auto values = desktop.copyMultipleAttributeValues(element, kNames);
    ++read;
    if (!values || !(*values)[1]) continue;
    if (const auto* children = std::get_if<std::vector<ElementRef>>(&*(*values)[1])) {
      queue.insert(queue.end(), children->begin(), children->end());
    }
  }
  return read;
}

std::unique_ptr<Stage> stage() {
  ::signal(SIGPIPE, SIG_IGN);
  auto made = std::make_unique<Stage>();
  auto session = testing::X11Session::start();
  if (!session) {
    made->error = session.error();
    return made;
  }
  made->session = std::move(*session);
  made->app = testing::X11AtspiTestApplication::start(*made->session, {.title = "bench", .labels = kLabels});
  if (!made->app) {
    made->error = "the GTK test application did not start";
    return made;
  }
  made->env = std::make_unique<runtime::ProductionEnv>(2);
  auto opened = openX11Desktop(*made->env, made->log, made->session->displayName());
  if (!opened) {
    made->error = "no X11 desktop";
    return made;
  }
  made->desktop = std::move(*opened);
  made->session->waitUntil([&] { return readTree(*made->desktop, made->window()) > 100; }, std::chrono::seconds(20));
  return made;
}

// The application's unique name on the accessibility bus, found by its process id.
std::optional<std::string> applicationBusName(sd_bus* bus, pid_t pid) {
  char** names = nullptr;
  if (sd_bus_list_names(bus, &names, nullptr) < 0) return std::nullopt;
  std::optional<std::string> found;
  for (char** name = names; name != nullptr && *name != nullptr; ++name) {
    sd_bus_creds* creds = nullptr;
    pid_t owner = 0;
    if ((*name)[0] == ':' && sd_bus_get_name_creds(bus, *name, SD_BUS_CREDS_PID, &creds) >= 0 &&
        sd_bus_creds_get_pid(creds, &owner) >= 0 && owner == pid) {
      found = *name;
    }
    sd_bus_creds_unref(creds);
    free(*name);
  }
  free(names);
  return found;
}

void BM_ReadTreeOfAboutOneHundredFiftyElements(benchmark::State& state) {
  auto made = stage();
  if (!made->error.empty()) return state.SkipWithError(made->error.c_str());
  const ElementRef window = made->window();
  std::size_t elements = 0;
  for (auto _ : state) elements = readTree(*made->desktop, window);
  state.counters["elements"] = static_cast<double>(elements);
}
BENCHMARK(BM_ReadTreeOfAboutOneHundredFiftyElements)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SameNumberOfBareRoundTrips(benchmark::State& state) {
  auto made = stage();
  if (!made->error.empty()) return state.SkipWithError(made->error.c_str());
  const ElementRef window = made->window();
  const std::size_t elements = readTree(*made->desktop, window);
  sd_bus* session = nullptr;
  sd_bus* accessibility = nullptr;
  sd_bus_message* reply = nullptr;
  const char* address = nullptr;
  const bool connected =
      sd_bus_open_user(&session) >= 0 &&
      sd_bus_call_method(session, "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", nullptr, &reply, "") >= 0 &&
      sd_bus_message_read(reply, "s", &address) >= 0 && sd_bus_new(&accessibility) >= 0 &&
      sd_bus_set_address(accessibility, address) >= 0 && sd_bus_set_bus_client(accessibility, 1) >= 0 &&
      sd_bus_start(accessibility) >= 0;
  sd_bus_message_unref(reply);
  const auto name = connected ? applicationBusName(accessibility, made->app->pid()) : std::nullopt;
  if (!name) {
    state.SkipWithError("the application is not on the accessibility bus");
  } else {
    for (auto _ : state) {
      for (std::size_t trip = 0; trip < elements; ++trip) {
        sd_bus_call_method(accessibility, name->c_str(), "/org/a11y/atspi/accessible/root", "org.freedesktop.DBus.Peer",
                           "Ping", nullptr, nullptr, "");
      }
    }
    state.counters["elements"] = static_cast<double>(elements);
  }
  sd_bus_flush_close_unref(accessibility);
  sd_bus_flush_close_unref(session);
}
BENCHMARK(BM_SameNumberOfBareRoundTrips)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
