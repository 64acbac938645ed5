#include "Platform/UI/Qt/tests/x11/XvfbSession.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

namespace zelvora::ui::qt::testing {

namespace {

using Clock = std::chrono::steady_clock;
// How long a starting server, window manager or tray host may take before the session gives up.
constexpr auto kStartLimit = std::chrono::seconds(10);

// Starts `argv` with `display` set, output silenced; it ends when the test program ends.
pid_t start(std::vector<std::string> argv, const std::string& display, int keepFd = -1) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
  const int null = open("/dev/null", O_RDWR);
  dup2(null, STDIN_FILENO);
  dup2(null, STDOUT_FILENO);
  dup2(null, STDERR_FILENO);
  for (int fd = 3; fd < 256; ++fd) {
    if (fd != keepFd) close(fd);
  }
  std::vector<char*> args;
  for (auto& arg : argv) args.push_back(arg.data());
  args.push_back(nullptr);
  execvp(args[0], args.data());
  _exit(127);
}

void stop(pid_t& pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  pid = -1;
}

int remainingMs(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

xcb_atom_t atom(xcb_connection_t* connection, std::string_view name) {
  auto* reply = xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.data()), nullptr);
  const xcb_atom_t result = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(reply);
  return result;
}

// Waits until `ready` holds, re-checking whenever the root window reports a change; bounded.
template <class Ready>
bool waitOnRoot(const std::string& display, Ready ready) {
  xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
  if (xcb_connection_has_error(connection)) {
    xcb_disconnect(connection);
    return false;
  }
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY |
                             XCB_EVENT_MASK_STRUCTURE_NOTIFY;
  xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
  xcb_flush(connection);
  const auto deadline = Clock::now() + kStartLimit;
  bool done = ready(connection, root);
  while (!done && remainingMs(deadline) > 0) {
    pollfd descriptor{xcb_get_file_descriptor(connection), POLLIN, 0};
    poll(&descriptor, 1, remainingMs(deadline));
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) std::free(event);
    done = ready(connection, root);
  }
  xcb_disconnect(connection);
  return done;
}

// openbox announces itself before it is ready, and a window mapped in between is never managed:
// a probe window is mapped (again and again) until the window manager frames it. Bounded.
bool windowManagerFramesWindows(const std::string& display) {
  xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
  if (xcb_connection_has_error(connection)) {
    xcb_disconnect(connection);
    return false;
  }
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  const xcb_window_t probe = xcb_generate_id(connection);
  const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
  xcb_create_window(connection, XCB_COPY_FROM_PARENT, probe, root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                    XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
  auto framed = [&] {
    auto* tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, probe), nullptr);
    const bool reparented = tree != nullptr && tree->parent != root;
    std::free(tree);
    return reparented;
  };
  const auto deadline = Clock::now() + kStartLimit;
  bool managed = false;
  while (!managed && remainingMs(deadline) > 0) {
    xcb_map_window(connection, probe);
    xcb_flush(connection);
    // A reparenting arrives as an event on the probe; recheck at least every quarter second.
    pollfd descriptor{xcb_get_file_descriptor(connection), POLLIN, 0};
    poll(&descriptor, 1, std::min(remainingMs(deadline), 250));
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) std::free(event);
    managed = framed();
  }
  xcb_destroy_window(connection, probe);
  xcb_disconnect(connection);
  return managed;
}

}  // namespace

XvfbSession::XvfbSession() {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return;
  // -displayfd: the server picks a free display and writes its number once it accepts clients.
  server_ = start({"Xvfb", "-displayfd", std::to_string(pipeFds[1]), "-screen", "0", "1280x800x24", "-nolisten",
                   "tcp", "+extension", "XTEST"},
                  "", pipeFds[1]);
  close(pipeFds[1]);
  std::string number;
  const auto deadline = Clock::now() + kStartLimit;
  char c = 0;
  while (remainingMs(deadline) > 0) {
    pollfd descriptor{pipeFds[0], POLLIN, 0};
    if (poll(&descriptor, 1, remainingMs(deadline)) <= 0 || read(pipeFds[0], &c, 1) != 1 || c == '\n') break;
    number += c;
  }
  close(pipeFds[0]);
  if (number.empty()) {
    stop(server_);
    return;
  }
  display_ = ":" + number;
  windowManager_ = start({"openbox", "--sm-disable"}, display_);
  const bool managed = waitOnRoot(display_, [](xcb_connection_t* connection, xcb_window_t root) {
    auto* reply = xcb_get_property_reply(
        connection,
        xcb_get_property(connection, 0, root, atom(connection, "_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW, 0, 1),
        nullptr);
    const bool present = reply && xcb_get_property_value_length(reply) > 0;
    std::free(reply);
    return present;
  });
  if (!managed || !windowManagerFramesWindows(display_)) stop(windowManager_);
}

XvfbSession::~XvfbSession() {
  stopTrayHost();
  stop(windowManager_);
  stop(server_);
}

bool XvfbSession::startTrayHost() {
  if (!isRunning()) return false;
  trayHost_ = start({"trayer", "--edge", "top", "--align", "left", "--widthtype", "pixel", "--width", "100"},
                    display_);
  return waitOnRoot(display_, [](xcb_connection_t* connection, xcb_window_t) {
    auto* reply = xcb_get_selection_owner_reply(
        connection, xcb_get_selection_owner(connection, atom(connection, "_NET_SYSTEM_TRAY_S0")), nullptr);
    const bool owned = reply && reply->owner != XCB_WINDOW_NONE;
    std::free(reply);
    return owned;
  });
}

void XvfbSession::stopTrayHost() { stop(trayHost_); }

}  // namespace zelvora::ui::qt::testing
