// X11DesktopCore: the state X11Desktop shares with its event loop and its process watches: the
// two connections, what was learnt about applications, and the subscribers. Internal to the X11
// backend. Any thread; the event handlers run on the event loop's executor.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

#include "Platform/Desktop/WindowServer.hpp"
#include "Platform/Desktop/Workspace.hpp"
#include "Platform/Desktop/x11/X11Atoms.hpp"
#include "Platform/Desktop/x11/X11ClientWindows.hpp"
#include "Platform/Desktop/x11/X11Connection.hpp"
#include "Platform/Desktop/x11/X11Damage.hpp"
#include "Platform/Desktop/x11/X11EventLoop.hpp"
#include "Platform/Desktop/x11/X11Monitors.hpp"
#include "Platform/Desktop/x11/X11Processes.hpp"
#include "Platform/Desktop/x11/X11Subscribers.hpp"
#include "Platform/Desktop/x11/X11WindowPixels.hpp"
#include "Platform/Foundation/SystemLogger.hpp"
#include "Platform/Foundation/SystemProcessRunner.hpp"
#include "Platform/Runtime/Env.hpp"
#include "Platform/Runtime/Task.hpp"

namespace zelvora::desktop::x11 {

// Nothing to tell but that something happened.
struct Happened {};

// Where a window sits among the layers the window list reports (the table is in X11Desktop.hpp).
std::int64_t layerOf(const ClientWindow& window);

struct X11DesktopCore : std::enable_shared_from_this<X11DesktopCore> {
  X11DesktopCore(runtime::Env& env, const foundation::SystemLog& log, std::unique_ptr<X11Connection> requests,
                 std::shared_ptr<X11Connection> events);
  ~X11DesktopCore();

  // Subscribes to the root's and RandR's events and starts the event loop and the process
  // watches; once, right after construction.
  void start();
  // Stops the event loop and every process watch; the destructor of X11Desktop calls it.
  void stop();

  // False once the connection is lost; notices a broken connection and reports it (once).
  bool isAvailable();
  void reportLost();

  // Every listed client window that still exists, front to back; nothing when the server does
  // not answer.
  std::optional<std::vector<ClientWindow>> listedWindows();
  std::optional<std::vector<Monitor>> currentMonitors();
  CoordinateSpace coordinateSpace();
  std::optional<std::int32_t> activeOwner();

  // --- Applications ---
  struct AppRecord {
    RunningApplication info;
    bool hiddenByRequest = false;
  };
  // The application `pid` as it is now; nothing when it is not (and never was) an application.
  std::optional<RunningApplication> application(std::int32_t pid);
  // What was learnt about the application, without asking the server again.
  std::optional<RunningApplication> knownApplication(std::int32_t pid);
  // Every application learnt so far, ended ones included, by process id.
  std::vector<RunningApplication> knownApplications();
  // Remembers the process as an application and watches for its end.
  void learn(std::int32_t pid, const ClientWindow* window);
  void learnOwners(const std::vector<ClientWindow>& listed);
  void processEnded(std::int32_t pid);
  void setHiddenByRequest(std::int32_t pid, bool hidden);

  // --- Requests to the window manager ---
  void sendToRoot(xcb_window_t window, xcb_atom_t type, std::array<std::uint32_t, 5> data);
  void requestActivation(xcb_window_t window);
  void requestMinimize(xcb_window_t window);
  void requestRestore(xcb_window_t window);

  runtime::Env& env;
  foundation::Logger log;
  std::shared_ptr<X11Connection> requests;
  std::shared_ptr<X11Connection> events;
  X11Atoms atoms;
  X11ClientWindows windows;
  X11Monitors monitors;
  X11Processes processes;
  // Starts the programs of desktop entries.
  foundation::SystemProcessRunner runner;
  X11WindowPixels pixels;
  std::unique_ptr<X11Damage> damage;
  std::int32_t ownPID;

  X11Subscribers<RunningApplication> activations;
  X11Subscribers<RunningApplication> terminations;
  // Applications whose every window turned iconic.
  X11Subscribers<RunningApplication> hides;
  // Called on the thread that notices an end, or a new application among the listed windows.
  X11DirectHandlers<RunningApplication> directTerminations;
  X11DirectHandlers<RunningApplication> directLaunches;
  // Client windows whose state, title or type changed (PropertyNotify), once per turn.
  X11Subscribers<std::vector<WindowNumber>> windowChanges;
  X11Subscribers<Happened> displayChanges;
  X11Subscribers<Happened> connectionLoss;

 private:
  void handleEvent(const xcb_generic_event_t& event);
  void endTurn();
  void noticeActivation();
  // Asks for the property changes of client windows not watched yet.
  void watchWindows(const std::vector<ClientWindow>& listed);
  bool isWatchedProperty(xcb_atom_t atom) const;
  // Tells of the applications whose every window has just turned iconic.
  void noticeHides(const std::vector<ClientWindow>& listed);
  void watchExit(std::int32_t pid);

  std::atomic<bool> lost_ = false;
  std::optional<std::uint8_t> randrEventBase_;
  std::unique_ptr<X11EventLoop> loop_;

  // Event loop only.
  bool activeChanged_ = false;
  bool clientsChanged_ = false;
  bool displaysChanged_ = false;
  std::optional<std::int32_t> lastActiveOwner_;
  std::set<xcb_window_t> watchedWindows_;
  std::set<xcb_window_t> changedWindows_;
  // The applications all of whose windows were iconic at the last look.
  std::set<std::int32_t> iconicApplications_;

  std::mutex mutex_;  // guards what follows
  std::map<std::int32_t, AppRecord> apps_;
  std::map<std::int32_t, runtime::ScopedTask> exitWatches_;
  bool stopped_ = false;
  // Applications learnt from now on are launches; those listed at the start are not.
  bool reportsLaunches_ = false;
};

}  // namespace zelvora::desktop::x11
