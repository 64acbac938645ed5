#include "Platform/Desktop/x11/testing/X11AtspiTestSession.hpp"

#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "Platform/DBus/DBusConnection.hpp"

namespace zelvora::desktop::x11::testing {

namespace {

constexpr const char* kSettingsInMemory = "GSETTINGS_BACKEND=memory";

struct PrivateBus {
  PrivateBus() = default;
  PrivateBus(PrivateBus&&) = default;
  PrivateBus& operator=(PrivateBus&&) = default;
  ~PrivateBus() {
    daemon.reset();
    if (!runtimeFolder.empty()) {
      std::error_code ignored;
      std::filesystem::remove_all(runtimeFolder, ignored);
    }
  }
  std::string runtimeFolder;
  std::optional<TestProcess> daemon;
  std::optional<std::string> address;
};

// Starts the accessibility bus and its registry and waits until both answer: an application
// that comes up while they are still starting (on a busy machine) gives up registering its tree.
bool startAccessibilityBus() {
  constexpr auto kPatience = std::chrono::seconds(30);
  auto session = dbus::DBusConnection::openSession();
  if (!session) return false;
  const auto address = (*session)->callForString({"org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus"}, "GetAddress", kPatience);
  if (!address) return false;
  auto accessibility = dbus::DBusConnection::openAddress(*address);
  if (!accessibility) return false;
  const dbus::DBusObject registry{"org.a11y.atspi.Registry", "/org/a11y/atspi/registry", "org.freedesktop.DBus.Peer"};
  return (*accessibility)->call(registry, "Ping", kPatience).has_value();
}

PrivateBus startBus() {
  PrivateBus bus;
  // The bus launcher puts the accessibility bus's socket in the runtime folder: one of its own,
  // so that test programs running side by side never share it.
  std::string folder = (std::filesystem::temp_directory_path() / "zelvora-atspi-XXXXXX").string();
  if (::mkdtemp(folder.data()) == nullptr) return {};
  bus.runtimeFolder = folder;
  // The bus launcher inherits the daemon's environment: settings in memory, no display of ours.
  auto daemon = TestProcess::start({"dbus-daemon", "--session", "--nofork", "--print-address=1"},
                                   {.environment = {kSettingsInMemory, "XDG_RUNTIME_DIR=" + folder}, .pipes = true});
  if (!daemon) return {};
  auto address = daemon->receive();
  if (!address || address->empty()) return {};
  bus.daemon = std::move(daemon);
  ::setenv("DBUS_SESSION_BUS_ADDRESS", address->c_str(), 1);
  ::setenv("GSETTINGS_BACKEND", "memory", 1);
  if (!startAccessibilityBus()) return {};
  bus.address = std::move(address);
  return bus;
}

}  // namespace

const std::optional<std::string>& privateSessionBus() {
  // One bus for the test program's life: libatspi never leaves the first bus it reached.
  static PrivateBus bus = startBus();
  return bus.address;
}

std::optional<X11AtspiTestApplication> X11AtspiTestApplication::start(const X11Session& session, Options options) {
  const auto& bus = privateSessionBus();
  if (!bus) return std::nullopt;
  std::vector<std::string> argv{"/usr/bin/python3", ZELVORA_X11_ATSPI_TEST_APPLICATION, options.title};
  if (options.labels > 0) argv.insert(argv.end(), {"--labels", std::to_string(options.labels)});
  if (!options.secondTitle.empty()) argv.insert(argv.end(), {"--second", options.secondTitle});
  auto process = TestProcess::start(argv, {.environment = {session.displayVariable(), "DBUS_SESSION_BUS_ADDRESS=" + *bus,
                                                           kSettingsInMemory, "NO_AT_BRIDGE=0", "GDK_BACKEND=x11"},
                                           .pipes = true});
  if (!process) return std::nullopt;
  const auto ready = process->receive(std::chrono::seconds(20));
  if (!ready || !ready->starts_with("ready ")) return std::nullopt;
  std::istringstream ids(ready->substr(6));
  unsigned long first = 0;
  unsigned long second = 0;
  if (!(ids >> first)) return std::nullopt;
  std::optional<xcb_window_t> secondWindow;
  if (ids >> second) secondWindow = static_cast<xcb_window_t>(second);
  return X11AtspiTestApplication(std::move(*process), static_cast<xcb_window_t>(first), secondWindow);
}

bool X11AtspiTestApplication::command(const std::string& line) {
  if (!process_.send(line)) return false;
  const auto name = line.substr(0, line.find(' '));
  for (int skipped = 0; skipped < 8; ++skipped) {
    const auto answer = process_.receive();
    if (!answer) return false;
    if (*answer == name) return true;
  }
  return false;
}

std::optional<std::string> X11AtspiTestApplication::nextLine() { return process_.receive(); }

void X11AtspiTestApplication::pause() { ::kill(process_.pid(), SIGSTOP); }

void X11AtspiTestApplication::resume() { ::kill(process_.pid(), SIGCONT); }

}  // namespace zelvora::desktop::x11::testing
