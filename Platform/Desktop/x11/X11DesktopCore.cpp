#include "Platform/Desktop/x11/X11DesktopCore.hpp"

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <xcb/randr.h>
#include <xcb/res.h>

#include <filesystem>
#include <utility>

#include "Platform/Desktop/x11/ApplicationIdentifiers.hpp"
#include "Platform/Foundation/DescriptorWatcher.hpp"

namespace zelvora::desktop::x11 {

namespace {

constexpr std::uint32_t kSourcePager = 2;  // requests on the user's behalf, as a pager or taskbar
constexpr std::uint32_t kIconicState = 3;
constexpr std::int64_t kDesktopLayer = -2147483623;

// A descriptor that becomes readable when the process ends; -1 when the process is gone already
// or the kernel offers no such descriptors.
int exitDescriptor(std::int32_t pid) {
  const long descriptor = syscall(SYS_pidfd_open, pid, 0);
  if (descriptor < 0) return -1;
  const int fd = static_cast<int>(descriptor);
  fcntl(fd, F_SETFD, FD_CLOEXEC);
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  return fd;
}

runtime::Async<void> awaitExit(runtime::Env& env, runtime::Executor executor, int descriptor, std::int32_t pid,
                               std::weak_ptr<X11DesktopCore> weakCore) {
  foundation::DescriptorWatcher watcher(env, executor, descriptor);
  const auto readiness = co_await watcher.readable();
  if (readiness == foundation::Readiness::cancelled) co_return;
  if (auto core = weakCore.lock()) core->processEnded(pid);
}

}  // namespace

std::int64_t layerOf(const ClientWindow& window) {
  switch (window.kind) {
    case WindowKind::desktop:
      return kDesktopLayer;
    case WindowKind::dock:
      return 20;
    case WindowKind::notification:
      return 25;
    case WindowKind::menu:
      return 101;
    case WindowKind::tooltip:
      return 200;
    case WindowKind::normal:
    case WindowKind::dialog:
    case WindowKind::splash:
      break;
  }
  if (window.isAbove) return 3;
  if (window.isBelow) return -1;
  return 0;
}

X11DesktopCore::X11DesktopCore(runtime::Env& environment, const foundation::SystemLog& systemLog,
                               std::unique_ptr<X11Connection> requestConnection, std::shared_ptr<X11Connection> eventConnection)
    : env(environment),
      log(systemLog.logger("x11")),
      requests(std::move(requestConnection)),
      events(std::move(eventConnection)),
      atoms(X11Atoms::intern(*requests)),
      windows(*requests, atoms),
      monitors(*requests, atoms),
      processes(X11Processes::applicationFoldersFromEnvironment()),
      runner(environment),
      pixels(*requests, windows),
      ownPID(static_cast<std::int32_t>(getpid())) {
  // XRes answers only a client that has said which version it speaks.
  const auto* res = xcb_get_extension_data(requests->raw(), &xcb_res_id);
  if (res != nullptr && res->present) requests->reply(xcb_res_query_version_reply, xcb_res_query_version(requests->raw(), 1, 2));
}

X11DesktopCore::~X11DesktopCore() { stop(); }

void X11DesktopCore::start() {
  std::weak_ptr<X11DesktopCore> weak = weak_from_this();
  auto wake = [weak] {
    if (auto core = weak.lock(); core && core->loop_) core->loop_->wake();
  };
  damage = std::make_unique<X11Damage>(events, wake);

  // Property changes tell of activation and the client list; structure changes of the root tell
  // of monitors set or removed (RandR answers those with a ConfigureNotify of the root).
  const std::uint32_t rootEvents = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
  xcb_change_window_attributes(events->raw(), events->root(), XCB_CW_EVENT_MASK, &rootEvents);
  const auto* randr = xcb_get_extension_data(events->raw(), &xcb_randr_id);
  if (randr != nullptr && randr->present &&
      events->reply(xcb_randr_query_version_reply, xcb_randr_query_version(events->raw(), 1, 5))) {
    randrEventBase_ = randr->first_event;
    xcb_randr_select_input(events->raw(), events->root(),
                           XCB_RANDR_NOTIFY_MASK_SCREEN_CHANGE | XCB_RANDR_NOTIFY_MASK_CRTC_CHANGE |
                               XCB_RANDR_NOTIFY_MASK_OUTPUT_CHANGE);
  }
  events->flush();

  lastActiveOwner_ = activeOwner();
  if (const auto listed = listedWindows()) {
    learnOwners(*listed);
    watchWindows(*listed);
    noticeHides(*listed);
  }
  {
    std::lock_guard lock(mutex_);
    reportsLaunches_ = true;
  }

  X11EventLoop::Handlers handlers;
  handlers.event = [weak](const xcb_generic_event_t& event) {
    if (auto core = weak.lock()) core->handleEvent(event);
  };
  handlers.turnEnded = [weak] {
    if (auto core = weak.lock()) core->endTurn();
  };
  handlers.connectionLost = [weak] {
    if (auto core = weak.lock()) core->reportLost();
  };
  loop_ = std::make_unique<X11EventLoop>(env, events, std::move(handlers));
}

void X11DesktopCore::stop() {
  loop_.reset();
  std::map<std::int32_t, runtime::ScopedTask> watches;
  {
    std::lock_guard lock(mutex_);
    stopped_ = true;
    watches.swap(exitWatches_);
  }
}

bool X11DesktopCore::isAvailable() {
  if (lost_) return false;
  requests->discardQueuedEvents();
  if (requests->hasFailed() || events->hasFailed()) {
    reportLost();
    return false;
  }
  return true;
}

void X11DesktopCore::reportLost() {
  if (lost_.exchange(true)) return;
  log.error("lost the connection to the X server; the desktop answers nothing from now on");
  connectionLoss.notify(Happened{});
}

// --- Events ---

void X11DesktopCore::handleEvent(const xcb_generic_event_t& event) {
  if (damage->handleEvent(event)) return;
  const auto type = event.response_type & 0x7F;
  if (type == XCB_PROPERTY_NOTIFY) {
    const auto& notify = reinterpret_cast<const xcb_property_notify_event_t&>(event);
    if (notify.window != events->root()) {
      if (isWatchedProperty(notify.atom)) changedWindows_.insert(notify.window);
      return;
    }
    if (notify.atom == atoms._NET_ACTIVE_WINDOW) activeChanged_ = true;
    if (notify.atom == atoms._NET_CLIENT_LIST || notify.atom == atoms._NET_CLIENT_LIST_STACKING) clientsChanged_ = true;
    return;
  }
  if (type == XCB_CONFIGURE_NOTIFY) {
    if (reinterpret_cast<const xcb_configure_notify_event_t&>(event).window == events->root()) displaysChanged_ = true;
    return;
  }
  if (randrEventBase_ && (type == *randrEventBase_ + XCB_RANDR_SCREEN_CHANGE_NOTIFY || type == *randrEventBase_ + XCB_RANDR_NOTIFY)) {
    displaysChanged_ = true;
  }
  // Errors of requests sent without waiting for their outcome (a damage object of a window that
  // went away, say) end up here too; they need no answer.
}

void X11DesktopCore::endTurn() {
  damage->endTurn();
  const bool clientsChanged = std::exchange(clientsChanged_, false);
  const auto changedWindows = std::exchange(changedWindows_, {});
  if (clientsChanged || !changedWindows.empty()) {
    if (const auto listed = listedWindows()) {
      if (clientsChanged) {
        learnOwners(*listed);
        watchWindows(*listed);
      }
      noticeHides(*listed);
    }
    if (!changedWindows.empty()) windowChanges.notify(std::vector<WindowNumber>(changedWindows.begin(), changedWindows.end()));
  }
  if (std::exchange(activeChanged_, false)) noticeActivation();
  if (std::exchange(displaysChanged_, false)) displayChanges.notify(Happened{});
}

void X11DesktopCore::noticeActivation() {
  if (!isAvailable()) return;
  const auto owner = activeOwner();
  // Activation is per application: focus moving between windows of one process tells nothing, and
  // a moment without an active window (between two) is no activation either.
  if (!owner || owner == lastActiveOwner_) return;
  lastActiveOwner_ = owner;
  if (auto app = application(*owner)) activations.notify(*app);
}

void X11DesktopCore::learnOwners(const std::vector<ClientWindow>& listed) {
  for (const auto& window : listed) {
    if (window.pid) learn(*window.pid, &window);
  }
}

bool X11DesktopCore::isWatchedProperty(xcb_atom_t atom) const {
  return atom == atoms.WM_STATE || atom == atoms._NET_WM_STATE || atom == atoms._NET_WM_NAME || atom == XCB_ATOM_WM_NAME ||
         atom == atoms._NET_WM_WINDOW_TYPE || atom == atoms._NET_WM_DESKTOP;
}

void X11DesktopCore::watchWindows(const std::vector<ClientWindow>& listed) {
  std::set<xcb_window_t> current;
  const std::uint32_t clientEvents = XCB_EVENT_MASK_PROPERTY_CHANGE;
  for (const auto& window : listed) {
    current.insert(window.id);
    if (!watchedWindows_.contains(window.id)) {
      xcb_change_window_attributes(events->raw(), window.id, XCB_CW_EVENT_MASK, &clientEvents);
    }
  }
  events->flush();
  // A window that left the list is gone or no longer managed: what it does next tells nothing.
  watchedWindows_ = std::move(current);
}

void X11DesktopCore::noticeHides(const std::vector<ClientWindow>& listed) {
  // Per application with ordinary windows: whether any of them is shown.
  std::map<std::int32_t, bool> anyShown;
  for (const auto& window : listed) {
    if (!window.pid || window.kind == WindowKind::desktop || window.kind == WindowKind::dock) continue;
    anyShown[*window.pid] = anyShown[*window.pid] || !window.isHidden;
  }
  std::set<std::int32_t> iconic;
  for (const auto& [pid, shown] : anyShown) {
    if (!shown) iconic.insert(pid);
  }
  const auto before = std::exchange(iconicApplications_, iconic);
  for (const auto pid : iconic) {
    if (before.contains(pid)) continue;
    if (auto app = knownApplication(pid); app && !app->isTerminated) {
      app->isHidden = true;
      hides.notify(*app);
    }
  }
}

// --- Queries ---

std::optional<std::vector<ClientWindow>> X11DesktopCore::listedWindows() {
  if (!isAvailable()) return std::nullopt;
  const auto ids = windows.frontToBack();
  if (!ids) {
    isAvailable();
    return std::nullopt;
  }
  auto described = windows.describe(*ids);
  if (!isAvailable()) return std::nullopt;
  std::vector<ClientWindow> listed;
  for (auto& window : described) {
    if (window) listed.push_back(std::move(*window));
  }
  return listed;
}

std::optional<std::vector<Monitor>> X11DesktopCore::currentMonitors() {
  if (!isAvailable()) return std::nullopt;
  auto current = monitors.monitors();
  if (!isAvailable()) return std::nullopt;
  return current;
}

CoordinateSpace X11DesktopCore::coordinateSpace() {
  const auto current = currentMonitors();
  return current ? X11Monitors::spaceOf(*current) : CoordinateSpace{};
}

std::optional<std::int32_t> X11DesktopCore::activeOwner() {
  const auto active = windows.activeWindow();
  if (!active) return std::nullopt;
  const auto window = windows.describe(*active);
  return window ? window->pid : std::nullopt;
}

// --- Applications ---

void X11DesktopCore::learn(std::int32_t pid, const ClientWindow* window) {
  if (pid <= 0) return;
  {
    std::lock_guard lock(mutex_);
    if (stopped_ || apps_.contains(pid)) return;
  }
  std::vector<std::string> classNames;
  if (window != nullptr && window->className) classNames.push_back(*window->className);
  if (window != nullptr && window->instanceName) classNames.push_back(*window->instanceName);
  RunningApplication info;
  info.pid = pid;
  info.bundleURL = processes.executable(pid);
  // Known by the identifier the rest of the program uses for the entry it was started from.
  if (const auto entryID = processes.desktopFileID(pid, classNames)) info.bundleID = bundleIDOfDesktopEntry(*entryID);
  if (!info.bundleID && info.bundleURL) info.bundleID = std::filesystem::path(*info.bundleURL).filename().string();
  info.localizedName = processes.name(pid);
  if (!info.localizedName && window != nullptr) info.localizedName = window->className;
  bool launched = false;
  {
    std::lock_guard lock(mutex_);
    if (stopped_ || apps_.contains(pid)) return;
    apps_[pid] = AppRecord{info, false};
    launched = reportsLaunches_ && pid != ownPID;
  }
  watchExit(pid);
  if (launched) directLaunches.notify(info);
}

void X11DesktopCore::watchExit(std::int32_t pid) {
  if (pid == ownPID) return;
  const int descriptor = exitDescriptor(pid);
  if (descriptor < 0) {
    // Gone before the watch began (or no process descriptors here): judge by /proc.
    if (!processes.isRunning(pid)) processEnded(pid);
    return;
  }
  const auto executor = env.makeSerial("zelvora.x11.process-exit");
  auto task = runtime::spawn(env, executor, "x11.process-exit", awaitExit(env, executor, descriptor, pid, weak_from_this()));
  std::lock_guard lock(mutex_);
  if (stopped_) return;  // the task is cancelled as it goes away here
  exitWatches_[pid] = runtime::ScopedTask(std::move(task));
}

void X11DesktopCore::processEnded(std::int32_t pid) {
  RunningApplication ended;
  runtime::ScopedTask watch;
  {
    std::lock_guard lock(mutex_);
    auto found = apps_.find(pid);
    if (found == apps_.end() || found->second.info.isTerminated) return;
    found->second.info.isTerminated = true;
    found->second.info.isActive = false;
    ended = found->second.info;
    if (auto task = exitWatches_.find(pid); task != exitWatches_.end()) {
      watch = std::move(task->second);
      exitWatches_.erase(task);
    }
  }
  directTerminations.notify(ended);
  terminations.notify(ended);
}

std::optional<RunningApplication> X11DesktopCore::knownApplication(std::int32_t pid) {
  std::lock_guard lock(mutex_);
  const auto found = apps_.find(pid);
  if (found == apps_.end()) return std::nullopt;
  return found->second.info;
}

std::vector<RunningApplication> X11DesktopCore::knownApplications() {
  std::lock_guard lock(mutex_);
  std::vector<RunningApplication> known;
  for (const auto& [pid, record] : apps_) known.push_back(record.info);
  return known;
}

void X11DesktopCore::setHiddenByRequest(std::int32_t pid, bool hidden) {
  std::lock_guard lock(mutex_);
  if (auto found = apps_.find(pid); found != apps_.end()) found->second.hiddenByRequest = hidden;
}

std::optional<RunningApplication> X11DesktopCore::application(std::int32_t pid) {
  {
    std::lock_guard lock(mutex_);
    if (auto found = apps_.find(pid); found != apps_.end() && found->second.info.isTerminated) return found->second.info;
  }
  const auto listed = listedWindows();
  if (!listed) return std::nullopt;
  std::vector<const ClientWindow*> owned;
  for (const auto& window : *listed) {
    if (window.pid == pid) owned.push_back(&window);
  }
  if (!owned.empty()) learn(pid, owned.front());
  std::lock_guard lock(mutex_);
  auto found = apps_.find(pid);
  if (found == apps_.end()) return std::nullopt;
  if (owned.empty() && !processes.isRunning(pid)) return std::nullopt;
  RunningApplication app = found->second.info;
  const bool everyWindowMinimized =
      std::all_of(owned.begin(), owned.end(), [](const ClientWindow* window) { return window->isHidden; });
  app.isHidden = found->second.hiddenByRequest && everyWindowMinimized;
  return app;
}

// --- Requests to the window manager ---

void X11DesktopCore::sendToRoot(xcb_window_t window, xcb_atom_t type, std::array<std::uint32_t, 5> data) {
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = window;
  message.type = type;
  for (std::size_t index = 0; index < data.size(); ++index) message.data.data32[index] = data[index];
  xcb_send_event(requests->raw(), 0, requests->root(),
                 XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&message));
  requests->flush();
}

void X11DesktopCore::requestActivation(xcb_window_t window) {
  sendToRoot(window, atoms._NET_ACTIVE_WINDOW, {kSourcePager, XCB_CURRENT_TIME, 0, 0, 0});
}

void X11DesktopCore::requestMinimize(xcb_window_t window) {
  sendToRoot(window, atoms.WM_CHANGE_STATE, {kIconicState, 0, 0, 0, 0});
}

void X11DesktopCore::requestRestore(xcb_window_t window) {
  // Mapping an iconic window is the ICCCM way back to the normal state; the window manager
  // redirects the request and restores the window without activating it.
  xcb_map_window(requests->raw(), window);
  requests->flush();
}

}  // namespace zelvora::desktop::x11
