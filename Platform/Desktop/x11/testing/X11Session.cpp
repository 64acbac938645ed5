#include "Platform/Desktop/x11/testing/X11Session.hpp"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <sys/uio.h>
#include <xcb/randr.h>
#include <xcb/xcbext.h>

#include <cstdlib>
#include <filesystem>

namespace zelvora::desktop::x11::testing {

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kStartTimeout = std::chrono::seconds(10);

int millisecondsUntil(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

// The display number Xvfb writes to its -displayfd descriptor once it accepts clients.
std::optional<std::string> readDisplayNumber(int descriptor) {
  const auto deadline = Clock::now() + kStartTimeout;
  std::string text;
  while (text.find('\n') == std::string::npos) {
    pollfd readable{descriptor, POLLIN, 0};
    if (poll(&readable, 1, millisecondsUntil(deadline)) <= 0) return std::nullopt;
    char chunk[32];
    const auto count = read(descriptor, chunk, sizeof chunk);
    if (count <= 0) return std::nullopt;
    text.append(chunk, static_cast<std::size_t>(count));
  }
  text.resize(text.find('\n'));
  return text;
}

}  // namespace

Result<std::unique_ptr<X11Session>, std::string> X11Session::start(X11SessionOptions options) {
  std::unique_ptr<X11Session> session(new X11Session());
  int displayPipe[2];
  if (pipe2(displayPipe, O_CLOEXEC) != 0) return tl::unexpected(std::string("no pipe for -displayfd"));
  const auto screen = std::to_string(options.width) + "x" + std::to_string(options.height) + "x" + std::to_string(options.depth);
  std::vector<std::string> serverCommand{
      "Xvfb", "-displayfd", std::to_string(displayPipe[1]), "-nolisten", "tcp", "-noreset", "-screen", "0", screen,
      "+extension", "RANDR", "+extension", "Composite", "+extension", "DAMAGE", "+extension", "MIT-SHM"};
  if (!options.clientRecords) serverCommand.insert(serverCommand.end(), {"-extension", "X-Resource"});
  session->server_ = TestProcess::start(serverCommand, {.inheritedDescriptor = displayPipe[1]});
  close(displayPipe[1]);
  const auto number = session->server_ ? readDisplayNumber(displayPipe[0]) : std::nullopt;
  close(displayPipe[0]);
  if (!number) return tl::unexpected(std::string("Xvfb did not start (is it installed? see scripts/setup)"));
  session->displayName_ = ":" + *number;

  session->connection_ = xcb_connect(session->displayName_.c_str(), nullptr);
  if (xcb_connection_has_error(session->connection_) != 0) return tl::unexpected("cannot connect to " + session->displayName_);
  session->root_ = xcb_setup_roots_iterator(xcb_get_setup(session->connection_)).data->root;
  const std::uint32_t rootEvents = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
  xcb_change_window_attributes(session->connection_, session->root_, XCB_CW_EVENT_MASK, &rootEvents);
  session->sync();
  if (options.monitorSize && !session->declareMonitor(options.monitorSize->first, options.monitorSize->second)) {
    return tl::unexpected(std::string("the output's monitor could not be declared (RandR 1.5)"));
  }

  if (options.windowManager) {
    char folder[] = "/tmp/zelvora-openbox-XXXXXX";
    if (mkdtemp(folder) == nullptr) return tl::unexpected(std::string("no folder for openbox"));
    session->configFolder_ = folder;
    // Its own configuration and cache folders, so that no user's openbox settings count.
    session->windowManager_ = TestProcess::start(
        {"openbox", "--sm-disable"},
        {.environment = {session->displayVariable(), "XDG_CONFIG_HOME=" + session->configFolder_,
                         "XDG_CACHE_HOME=" + session->configFolder_}});
    if (!session->windowManager_ || !session->waitForWindowManager()) {
      return tl::unexpected(std::string("openbox did not start (is it installed? see scripts/setup)"));
    }
  }
  return session;
}

X11Session::~X11Session() {
  if (connection_ != nullptr) xcb_disconnect(connection_);
  if (windowManager_) windowManager_->terminate();
  if (server_) server_->terminate();
  if (!configFolder_.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(configFolder_, ignored);
  }
}

bool X11Session::waitForWindowManager() {
  // openbox announces itself before it is ready, and a window mapped in between is never managed.
  // So a probe window is mapped (again and again) until the window manager frames it.
  const xcb_window_t probe = xcb_generate_id(connection_);
  xcb_create_window(connection_, XCB_COPY_FROM_PARENT, probe, root_, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                    XCB_COPY_FROM_PARENT, 0, nullptr);
  watch(probe);
  auto framed = [&] {
    auto* tree = xcb_query_tree_reply(connection_, xcb_query_tree(connection_, probe), nullptr);
    const bool reparented = tree != nullptr && tree->parent != root_;
    std::free(tree);
    return reparented;
  };
  const auto deadline = Clock::now() + kStartTimeout;
  bool managed = false;
  while (!managed && Clock::now() < deadline) {
    xcb_map_window(connection_, probe);
    xcb_flush(connection_);
    managed = waitUntil(framed, std::chrono::milliseconds(250));
  }
  xcb_destroy_window(connection_, probe);
  sync();
  return managed;
}

bool X11Session::declareMonitor(int width, int height) {
  std::free(xcb_randr_query_version_reply(connection_, xcb_randr_query_version(connection_, 1, 5), nullptr));
  // The full query: Xvfb names its output only once it has been asked for the outputs.
  auto* resources = xcb_randr_get_screen_resources_reply(connection_, xcb_randr_get_screen_resources(connection_, root_), nullptr);
  if (resources == nullptr) return false;
  const auto outputs = xcb_randr_get_screen_resources_outputs_length(resources);
  const xcb_randr_output_t output = outputs > 0 ? xcb_randr_get_screen_resources_outputs(resources)[0] : 0;
  std::free(resources);
  if (output == 0) return false;
  const char name[] = "main";
  auto* atom = xcb_intern_atom_reply(connection_, xcb_intern_atom(connection_, 0, sizeof name - 1, name), nullptr);
  if (atom == nullptr) return false;
  // The monitor info and the one output it lists, as the request carries them.
  struct {
    xcb_randr_monitor_info_t info;
    xcb_randr_output_t output;
  } monitor{};
  monitor.info.name = atom->atom;
  monitor.info.primary = 1;
  monitor.info.nOutput = 1;
  monitor.info.width = static_cast<std::uint16_t>(width);
  monitor.info.height = static_cast<std::uint16_t>(height);
  monitor.output = output;
  std::free(atom);
  // Sent by hand: libxcb's own form of this request miscounts its length when the monitor lists
  // outputs, and the connection closes.
  struct {
    std::uint8_t major = 0;
    std::uint8_t minor = XCB_RANDR_SET_MONITOR;
    std::uint16_t length = 0;
    xcb_window_t window;
  } header{.window = root_};
  iovec parts[4];
  parts[2] = {&header, sizeof header};
  parts[3] = {&monitor, sizeof monitor};
  xcb_protocol_request_t request{2, &xcb_randr_id, XCB_RANDR_SET_MONITOR, 1};
  const xcb_void_cookie_t cookie{xcb_send_request(connection_, XCB_REQUEST_CHECKED, parts + 2, &request)};
  auto* error = xcb_request_check(connection_, cookie);
  std::free(error);
  return error == nullptr && xcb_connection_has_error(connection_) == 0;
}

void X11Session::watch(xcb_window_t window) {
  const std::uint32_t events = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
  xcb_change_window_attributes(connection_, window, XCB_CW_EVENT_MASK, &events);
  xcb_flush(connection_);
}

void X11Session::sync() { std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr)); }

bool X11Session::waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout,
                           std::chrono::milliseconds recheck) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    while (auto* event = xcb_poll_for_event(connection_)) std::free(event);
    if (condition()) return true;
    const int left = millisecondsUntil(deadline);
    if (left == 0 || xcb_connection_has_error(connection_) != 0) return false;
    pollfd readable{xcb_get_file_descriptor(connection_), POLLIN, 0};
    poll(&readable, 1, std::min(left, static_cast<int>(recheck.count())));
  }
}

std::pair<int, std::string> X11Session::tool(const std::vector<std::string>& argv) const {
  return TestProcess::run(argv, {displayVariable()});
}

void X11Session::killServer() {
  if (server_) server_->terminate();
  if (windowManager_) windowManager_->terminate();
}

}  // namespace zelvora::desktop::x11::testing
