// X11Desktop: the desktop interfaces (window list, displays and their registry, Accessibility,
// workspace, installed applications) over a real X11 session, through xcb, with the window
// manager's EWMH properties; plus the window pixel reads and their "changed" notifications, and
// the stage's virtual displays (X11VirtualDisplays.hpp). openX11Desktop() is the one way in: it answers the
// backend or why there is none. Any thread; notifications arrive on the subscriber's executor.
//
// What X11 gives and what it does not, and how this backend answers:
// - Windows are the client windows the window manager lists; window numbers are their ids.
//   Bounds are the client area (no frame), in global top-left coordinates: the primary monitor's
//   top-left corner is the origin.
// - The owner of a window is the X server's record of its client's process (XRes, one request for
//   the whole list); only where the server keeps none, _NET_WM_PID, and then only when
//   WM_CLIENT_MACHINE names this host. A remote client has none.
// - Layers, from the window's type and state:
//     desktop window                   -2147483623   (a desktop element; below every window)
//     _NET_WM_STATE_BELOW              -1
//     normal, dialog, splash, utility  0
//     _NET_WM_STATE_ABOVE              3
//     dock                             20
//     notification                     25
//     popup and dropdown menu          101
//     tooltip                          200
// - "Applications" are the processes that own listed windows; an application's identifier is its
//   desktop file id when its launcher or its window class names one, else its executable's name.
//   Hiding an application minimises its windows, and an application is reported hidden once its
//   every window turned iconic (whoever minimised them). A launch is reported once a new process
//   shows a listed window. There is no "yield activation". Opening an application reaches one
//   that runs already (it is activated, if asked), else starts its desktop entry
//   (DesktopEntry.hpp), apart from this program and never through a shell.
// - The Accessibility tree: an application element per process and a window element per client
//   window, with role, subrole, title, position, size, minimised, main and focused; moves,
//   resizes, minimising, raising and focusing are requests to the window manager, so a read
//   right after a write answers where the window really is. Below a window are the elements of
//   the application's AT-SPI frame that matches it (X11Atspi*.hpp): docs/desktop.md says how.
//   Trust is the accessibility bus answering with toolkit accessibility on (X11AtspiTrust.hpp).
// - The screens' visible frames come from _NET_WORKAREA (one work area for all monitors, cut to
//   each); without it a screen's visible frame is its whole frame.
// - Screen capture (X11ScreenCapture.hpp) is built on the window pixel reads and Damage below;
//   its header says what of the capture interface X11 cannot give.
// - A lost connection is reported once (observeConnectionLoss, and the log); from then on every
//   call answers its interface's "cannot answer" value at once. xcb writes to its socket without
//   MSG_NOSIGNAL: a program using this backend must ignore SIGPIPE, or the server going away
//   ends it.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "Platform/Base/Result.hpp"
#include "Platform/Desktop/Accessibility.hpp"
#include "Platform/Desktop/AccessibilityObservers.hpp"
#include "Platform/Desktop/Applications.hpp"
#include "Platform/Desktop/DisplayRegistry.hpp"
#include "Platform/Desktop/Displays.hpp"
#include "Platform/Desktop/PrivacyAccess.hpp"
#include "Platform/Desktop/VirtualDisplays.hpp"
#include "Platform/Desktop/WindowServer.hpp"
#include "Platform/Desktop/Workspace.hpp"
#include "Platform/Desktop/x11/X11Errors.hpp"
#include "Platform/Foundation/SystemLogger.hpp"
#include "Platform/Geometry/PixelImage.hpp"
#include "Platform/Runtime/Env.hpp"

namespace zelvora::desktop::x11 {

struct X11DesktopCore;
struct X11Atspi;

class X11Desktop final : public WindowServer,
                         public Displays,
                         public DisplayRegistry,
                         public Accessibility,
                         public Workspace,
                         public Applications {
 public:
  ~X11Desktop() override;
  X11Desktop(const X11Desktop&) = delete;
  X11Desktop& operator=(const X11Desktop&) = delete;

  // --- WindowServer ---
  std::optional<std::vector<WindowListEntry>> copyWindowList(std::uint32_t options, WindowNumber relativeTo) override;
  std::optional<std::vector<WindowListEntry>> describeWindows(std::span<const WindowNumber> windows) override;
  // This program's own windows that ask to stay out of screen capture (_ZELVORA_SHARING_NONE),
  // front to back; another program's mark counts for nothing.
  std::vector<WindowListEntry> windowsLeftOutOfCapture();

  // --- Displays ---
  Result<std::vector<DisplayID>, DisplayError> activeDisplays() override;
  DisplayID mainDisplay() override;
  Rect displayBounds(DisplayID display) override;
  std::uint32_t vendorNumber(DisplayID display) override;
  std::uint32_t modelNumber(DisplayID display) override;
  std::vector<Screen> screens() override;
  std::optional<Screen> mainScreen() override;
  Point mouseLocation() override;
  // --- DisplayRegistry ---
  // The monitor's size, one pixel a point.
  std::optional<DisplayMode> currentMode(DisplayID display) override;
  // Nothing: monitors are arranged by the user's own tools, never by this program.
  std::unique_ptr<DisplayConfiguration> beginConfiguration() override;
  // Displays made as areas of the root that no monitor shows (X11VirtualDisplays.hpp); nothing
  // where the server can neither grow its root nor declare monitors.
  std::unique_ptr<VirtualDisplays> makeVirtualDisplays();
  // Monitors were added, removed, moved or resized (a RandR screen change).
  Subscription observeDisplayChanges(runtime::Executor executor, std::function<void()> handler);

  // --- Accessibility ---
  bool isProcessTrusted() override;
  ElementRef applicationElement(std::int32_t pid) override;
  Result<std::int32_t, AXError> processID(ElementRef element) override;
  Result<AXValue, AXError> copyAttributeValue(ElementRef element, std::string_view attribute) override;
  Result<std::vector<std::optional<AXValue>>, AXError> copyMultipleAttributeValues(
      ElementRef element, std::span<const std::string_view> attributes) override;
  AXError setAttributeValue(ElementRef element, std::string_view attribute, const AXValue& value) override;
  AXError performAction(ElementRef element, std::string_view action) override;
  bool hasWindowNumberLookup() override;
  AXError windowNumber(ElementRef element, std::uint32_t& number) override;
  // The deepest element at the point in the frontmost on-screen window there (the window
  // element when its application exposes no tree).
  Result<ElementRef, AXError> elementAtPosition(Point point) override;
  Result<ElementRef, AXError> applicationElementAtPosition(ElementRef application, float x, float y) override;
  // Notifications from the element trees, and the permissions (X11AtspiTrust.hpp).
  AccessibilityObservers& accessibilityObservers();
  PrivacyAccess& privacyAccess();
  // How long one application may take to answer (kAtspiMessagingTimeout unless set); only before
  // the first use of the element trees.
  void setMessagingTimeout(std::chrono::milliseconds timeout);

  // --- Workspace ---
  std::int32_t currentProcessID() override;
  std::optional<RunningApplication> runningApplication(std::int32_t pid) override;
  std::optional<RunningApplication> frontmostApplication() override;
  bool hide(std::int32_t pid) override;
  bool unhide(std::int32_t pid) override;
  bool activate(std::int32_t pid) override;
  void yieldActivation(std::int32_t toPID) override;
  void openApplication(std::string bundleURL, OpenConfiguration configuration, runtime::Executor executor,
                       std::function<void(std::optional<OpenError>)> completion) override;
  Subscription observeActivations(runtime::Executor executor, std::function<void(RunningApplication)> handler) override;
  Subscription observeTerminations(runtime::Executor executor, std::function<void(RunningApplication)> handler) override;
  std::vector<RunningApplication> runningApplications(std::string_view bundleID) override;
  // Called on the thread that notices the end (a process watch on the I/O context).
  Subscription observeTerminationsOnPostingThread(std::function<void(RunningApplication)> handler) override;
  // A process that was not known shows a listed window: called on the thread that first sees it
  // (the event loop, or a caller reading the window list). The applications listed when the
  // backend opened are no launches.
  Subscription observeLaunchesOnPostingThread(std::function<void(RunningApplication)> handler) override;
  // An application whose every window turned iconic (minimised), once per time it does.
  Subscription observeHides(runtime::Executor executor, std::function<void(RunningApplication)> handler) override;
  // Client windows whose state, title, type or desktop changed (their PropertyNotify), gathered
  // once per turn of the event loop.
  Subscription observeWindowStateChanges(runtime::Executor executor, std::function<void(std::vector<WindowNumber>)> handler);

  // --- Applications (X11DesktopApplications.cpp) ---
  // Every application learnt from the listed windows, ended ones included, by process id.
  std::vector<RunningApplication> runningApplications() override;
  // The desktop entry of that identifier (XDG data folders; a known browser's or this program's
  // identifier by its packaged entry's id, see ApplicationIdentifiers), else where a running
  // application of that identifier was started from.
  std::optional<std::string> applicationURL(const std::string& bundleID) override;
  // Opens `url` with the application whose desktop entry is at `applicationURL`: its command, the
  // URL as one argument. notFound for no such entry; refused for a URL that could pass for an
  // option (it starts with '-') or a start that fails. `completion` runs once on `executor`.
  void openURL(std::string url, std::string applicationURL, runtime::Executor executor,
               std::function<void(std::optional<OpenError>)> completion);

  // --- Window pixels ---
  // What the window's client area shows now, also where it is covered or off screen.
  Result<PixelImage, PixelReadError> readWindowPixels(WindowNumber window);
  // What the display shows now.
  Result<PixelImage, PixelReadError> readDisplayPixels(DisplayID display);
  // The rectangles of the window that changed, in its own pixel coordinates, once per turn of the
  // event loop; nothing for a window that cannot be watched.
  std::optional<Subscription> observeWindowChanges(WindowNumber window, runtime::Executor executor,
                                                   std::function<void(std::vector<Rect>)> handler);

  // --- The connection ---
  bool isConnected() const;
  // How many times the callers' requests have waited on the X server so far (X11Connection::waits):
  // what a reading costs in round trips, for tests and diagnostics.
  std::uint64_t serverWaits() const;
  // Called once, when the connection to the X server is lost.
  Subscription observeConnectionLoss(runtime::Executor executor, std::function<void()> handler);

 private:
  friend Result<std::unique_ptr<X11Desktop>, X11OpenError> openX11Desktop(runtime::Env&, const foundation::SystemLog&,
                                                                           std::optional<std::string>);
  explicit X11Desktop(std::shared_ptr<X11DesktopCore> core);
  // The AT-SPI side, made on first use (X11DesktopAccessibility.cpp).
  X11Atspi& atspi();
  // Starts the program of the desktop entry at `entryPath` (with `target` as one argument, if
  // any) apart from this process, never through a shell; the completion tells how.
  void launch(const std::string& entryPath, std::optional<std::string> target, runtime::Executor executor,
              std::function<void(std::optional<OpenError>)> completion);

  std::shared_ptr<X11DesktopCore> core_;
  std::mutex atspiMutex_;
  std::chrono::milliseconds messagingTimeout_;
  std::unique_ptr<X11Atspi> atspi_;
};

// Opens the backend on the X display `displayName` (without one, the one DISPLAY names): two connections (one
// for requests, one whose events the backend reads on the runtime's I/O context), the window
// redirection for pixel reads, and the event subscriptions. The backend must be destroyed before
// `env`; its tasks end on their executors soon after.
Result<std::unique_ptr<X11Desktop>, X11OpenError> openX11Desktop(runtime::Env& env, const foundation::SystemLog& log,
                                                                 std::optional<std::string> displayName = std::nullopt);

}  // namespace zelvora::desktop::x11
