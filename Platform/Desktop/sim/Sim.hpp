// Sim: one in-memory desktop behind every desktop interface, so that the window list, the element
// trees, the displays and the running applications always agree about the same windows. Tests and
// the demo mode drive it through the scripting calls below (add an application, open a window, draw
// into it, move it, close it, quit the application); fault injection is on its testing side
// (Platform/Desktop/testing/SimFaults.hpp).
//
// Thread-safe: one lock guards all of it, and notifications are posted to each subscriber's
// executor after the lock is let go, never called inside it. Any thread.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Desktop/Accessibility.hpp"
#include "Platform/Desktop/AccessibilityObservers.hpp"
#include "Platform/Desktop/Applications.hpp"
#include "Platform/Desktop/BrowserAutomation.hpp"
#include "Platform/Desktop/Cursor.hpp"
#include "Platform/Desktop/DisplayRegistry.hpp"
#include "Platform/Desktop/Displays.hpp"
#include "Platform/Desktop/EventMonitors.hpp"
#include "Platform/Desktop/EventTaps.hpp"
#include "Platform/Desktop/HotKeys.hpp"
#include "Platform/Desktop/PrivacyAccess.hpp"
#include "Platform/Desktop/VirtualDisplays.hpp"
#include "Platform/Desktop/WindowServer.hpp"
#include "Platform/Desktop/WindowServerLibraries.hpp"
#include "Platform/Desktop/Workspace.hpp"
#include "Platform/Desktop/sim/SimInput.hpp"
#include "Platform/Foundation/UserDefaults.hpp"
#include "Platform/Geometry/PixelImage.hpp"

namespace zelvora::desktop {

namespace detail {
struct SimState;
struct SimElement;
struct SimWindow;
}

struct SimAppSpec {
  std::int32_t pid = 0;
  std::optional<std::string> bundleID = std::nullopt;
  std::optional<std::string> name = std::nullopt;
  std::optional<std::string> bundleURL = std::nullopt;
};

struct SimWindowSpec {
  std::int32_t owner = 0;
  Rect bounds;
  std::optional<std::string> title = std::nullopt;
  std::int64_t layer = 0;
  double alpha = 1;
  // The window element's "AXSubrole"; empty leaves the attribute out.
  std::string subrole = "AXStandardWindow";
  bool isDesktopElement = false;
  // False keeps the window out of its application's element tree.
  bool hasElement = true;
};

struct SimDisplaySpec {
  Rect bounds;  // global top-left coordinates; the first display sits at the origin
  double scale = 2;
  std::uint32_t vendor = 0x610;
  std::uint32_t model = 0xA050;
  double menuBarHeight = 25;
  double dockHeight = 0;
};

// One element to add under a parent: its role and any further attributes.
struct SimElementSpec {
  std::string role;
  std::vector<std::pair<std::string, AXValue>> attributes;
};

class Sim final : public WindowServer,
                  public Displays,
                  public Accessibility,
                  public Workspace,
                  public VirtualDisplays,
                  public DisplayRegistry,
                  public Applications,
                  public BrowserAutomation,
                  public HotKeys,
                  public EventTaps,
                  public PrivacyAccess,
                  public WindowServerLibraries,
                  public AccessibilityObservers,
                  public EventMonitors,
                  public Cursor,
                  public foundation::DefaultsSuites {
 public:
  // ownPID is the process id this program has on the simulated desktop.
  explicit Sim(std::int32_t ownPID);
  ~Sim() override;
  Sim(const Sim&) = delete;
  Sim& operator=(const Sim&) = delete;

  // --- Scripting ---
  DisplayID addDisplay(const SimDisplaySpec& spec);
  void setMainDisplay(DisplayID display);
  void addApp(const SimAppSpec& spec);
  // Adds the application and reports its launch to the launch observers, on the calling thread.
  void launchApp(const SimAppSpec& spec);
  // Opens the window in front of every other window of its layer and answers its number.
  WindowNumber openWindow(const SimWindowSpec& spec);
  void draw(WindowNumber window, PixelImage pixels);
  std::optional<PixelImage> pixels(WindowNumber window) const;
  std::optional<Rect> bounds(WindowNumber window) const;
  void setBounds(WindowNumber window, const Rect& bounds);
  void setTitle(WindowNumber window, std::optional<std::string> title);
  void setAlpha(WindowNumber window, double alpha);
  void raise(WindowNumber window);
  void setMinimized(WindowNumber window, bool minimized);
  // An ordered-out window stays alive but leaves the screen and the window list's on-screen views.
  void setOrderedOut(WindowNumber window, bool orderedOut);
  void closeWindow(WindowNumber window);
  void hideApp(std::int32_t pid);
  void unhideApp(std::int32_t pid);
  // Makes the application frontmost, its windows in front, and tells the activation subscribers.
  void activateApp(std::int32_t pid);
  // Closes the application's windows, marks it terminated and tells the termination subscribers.
  void quitApp(std::int32_t pid);
  void movePointer(Point topLeft);
  // An application that is installed (its identifier answers a location) without running.
  void installApplication(const std::string& bundleID, const std::string& bundleURL);

  // --- Scripting input and the system's interface (SimHotKeys.cpp, SimEventTaps.cpp, SimSystemUI.cpp) ---
  // The user presses a key combination (modifiers in the hot-key bits). A hot key takes it first:
  // this program's press callbacks, newest first, on their executors, or the program that holds
  // it. Otherwise, or when no callback handles it, it goes on as a keyDown event like
  // postInputEvent, to the frontmost application.
  void pressKey(std::uint32_t keyCode, std::uint32_t modifiers);
  // The user's input event: it passes the enabled, attached taps whose mask holds its type, front
  // to back, each on its executor; unless one drops it, it then reaches the application whose
  // window is frontmost under its location (key events: the frontmost application).
  void postInputEvent(InputEvent event);
  // The system disables a tap (notification: InputEventType::tapDisabledByTimeout or
  // tapDisabledByUserInput) and tells its callback on its executor; the callback's answer is kept
  // among the input outcomes (delivered to no application when it passed the notification on).
  void disableTap(TapID tap, std::uint32_t notification);
  // What became of each key press and input event, in the order their fates were decided.
  std::vector<SimInputOutcome> inputOutcomes() const;
  // Starts the Dock ("com.apple.dock") as the application `pid`, with a window over the Dock strip
  // of every display that has one. Quitting it with quitApp and starting it again under another
  // pid is the Dock restarting.
  void startDock(std::int32_t pid);

  // The element of a window in its application's tree; nothing for a window without one.
  std::optional<ElementRef> windowElement(WindowNumber window) const;
  ElementRef addElement(ElementRef parent, const SimElementSpec& spec);
  void setElementAttribute(ElementRef element, const std::string& attribute, AXValue value);
  void removeElementAttribute(ElementRef element, const std::string& attribute);
  // Removes the element and everything under it, as when an application rebuilds part of its
  // interface: whoever still holds one gets invalidUIElement answers (sim/SimElementPicking.cpp).
  void removeElement(ElementRef element);

  // --- WindowServer ---
  std::optional<std::vector<WindowListEntry>> copyWindowList(std::uint32_t options, WindowNumber relativeTo) override;
  std::optional<std::vector<WindowListEntry>> describeWindows(std::span<const WindowNumber> windows) override;

  // --- Displays ---
  Result<std::vector<DisplayID>, DisplayError> activeDisplays() override;
  DisplayID mainDisplay() override;
  Rect displayBounds(DisplayID display) override;
  std::uint32_t vendorNumber(DisplayID display) override;
  std::uint32_t modelNumber(DisplayID display) override;
  std::vector<Screen> screens() override;
  std::optional<Screen> mainScreen() override;
  Point mouseLocation() override;

  // --- Applications and BrowserAutomation (sim/SimApplications.cpp) ---
  // The script interpreter and the opener are "/usr/bin/osascript" and "/usr/bin/open", run by the
  // stand-in browser (SimBrowser); automation is allowed per application (SimFaults).
  std::vector<RunningApplication> runningApplications() override;
  std::optional<std::string> applicationURL(const std::string& bundleID) override;
  std::optional<std::string> scriptInterpreter() override;
  bool automationAllowed(const std::string& bundleID, bool ask) override;
  std::optional<std::string> opener() override;

  // --- VirtualDisplays and DisplayRegistry (sim/SimVirtualDisplays.cpp) ---
  // A virtual display stands to the right of every other display until it is moved.
  std::unique_ptr<VirtualDisplay> makeVirtualDisplay(const VirtualDisplayDescriptor& descriptor) override;
  std::optional<DisplayMode> currentMode(DisplayID display) override;
  std::unique_ptr<DisplayConfiguration> beginConfiguration() override;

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
  Result<ElementRef, AXError> elementAtPosition(Point point) override;
  // The deepest element of the application's frontmost on-screen window under the point, unless a
  // test prepared another answer (sim/SimElementPicking.cpp).
  Result<ElementRef, AXError> applicationElementAtPosition(ElementRef application, float x, float y) override;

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
  Subscription observeTerminationsOnPostingThread(std::function<void(RunningApplication)> handler) override;
  Subscription observeLaunchesOnPostingThread(std::function<void(RunningApplication)> handler) override;

  // --- HotKeys ---
  std::optional<PressHandlerRef> installPressHandler(runtime::Executor executor, HotKeyPressCallback callback) override;
  HotKeyStatus removePressHandler(PressHandlerRef handler) override;
  HotKeyRegistrationAnswer registerHotKey(std::uint32_t keyCode, std::uint32_t modifiers,
                                          HotKeyIdentifier identifier) override;
  HotKeyStatus unregisterHotKey(HotKeyRef hotKey) override;
  std::uint32_t takeHotKeyID() override;

  // --- EventTaps ---
  std::optional<TapID> createTap(TapLocation location, TapPlacement placement, TapOptions options,
                                 std::uint64_t eventMask, TapCallback callback) override;
  void attachTap(TapID tap, runtime::Executor executor) override;
  void detachTap(TapID tap) override;
  void enableTap(TapID tap, bool enable) override;
  void invalidateTap(TapID tap) override;

  // --- PrivacyAccess and WindowServerLibraries (sim/SimServices.cpp) ---
  // Screen recording is allowed and the program trusted until SimServiceFaults says otherwise;
  // every request is recorded. The private libraries exist only where SimServiceFaults adds them.
  bool preflightScreenCaptureAccess() override;
  bool requestScreenCaptureAccess() override;
  bool isProcessTrustedWithOptions(bool prompt) override;
  std::optional<LibraryHandle> open(std::string_view path) override;
  std::optional<MainConnectionFunction> mainConnectionFunction(LibraryHandle library, std::string_view symbol) override;
  std::optional<OcclusionEnableFunction> occlusionEnableFunction(LibraryHandle library, std::string_view symbol) override;

  // --- Workspace observation (sim/SimWorkspaceEvents.cpp) ---
  // Hides are told to their subscribers; minimising a window tells the Accessibility observers that
  // have "AXWindowMiniaturized" on its application's element, with the window's element; global
  // monitors see the mouse events that reach other applications (or the bare desktop). The pointer
  // is the one movePointer sets; warps move it and are recorded. Any preference domain opens, in
  // memory, the same one for the same name. Faults: SimWorkspaceFaults.
  Subscription observeHides(runtime::Executor executor, std::function<void(RunningApplication)> handler) override;
  Result<AXObserverRef, AXError> createObserver(std::int32_t pid, AXObserverCallback callback) override;
  AXError addNotification(AXObserverRef observer, ElementRef element, std::string_view notification) override;
  AXError removeNotification(AXObserverRef observer, ElementRef element, std::string_view notification) override;
  void attachObserver(AXObserverRef observer, runtime::Executor executor) override;
  void detachObserver(AXObserverRef observer) override;
  void releaseObserver(AXObserverRef observer) override;
  std::optional<EventMonitorRef> addGlobalMonitor(std::uint64_t eventMask, runtime::Executor executor,
                                                  GlobalEventHandler handler) override;
  void removeMonitor(EventMonitorRef monitor) override;
  std::optional<Point> pointerLocation() override;
  void warpPointer(Point topLeft) override;
  void associateMouseAndCursorPosition(bool connected) override;
  std::optional<foundation::UserDefaults> openSuite(std::string_view name) override;

 private:
  friend class SimFaults;
  friend class SimWorkspaceFaults;
  friend class SimInputFaults;
  friend class SimServiceFaults;
  friend class SimElementPickingFaults;
  friend class SimScreenCapture;
  friend class SimDisplayStream;
  using Lock = std::unique_lock<std::mutex>;

  // Activation under the lock; answers the notifications to post once the lock is let go.
  std::vector<std::function<void()>> activateLocked(std::int32_t pid);
  Subscription subscribe(bool activations, runtime::Executor executor, std::function<void(RunningApplication)> handler);
  // The element's application when a request to it can be answered, after charging the time the
  // application takes; the error otherwise.
  Result<detail::SimElement*, AXError> answeringElement(ElementRef element);
  // Counts an Accessibility read and runs the hook a test set for it, outside the lock
  // (sim/SimElementPicking.cpp). Called before the read takes the lock.
  void noteAccessibilityRead();
  // Input routing (SimHotKeys.cpp, SimEventTaps.cpp): each step looks the route up afresh under the
  // lock and calls the callback outside it, on the callback's executor.
  void offerPress(InputEvent press, HotKeyIdentifier identifier, std::vector<PressHandlerRef> route, std::size_t next);
  void passTaps(InputEvent event, std::vector<TapID> route, std::size_t next);
  void runTap(InputEvent event, std::vector<TapID> route, std::size_t index);
  // The terminations to tell on the posting thread, collected under the lock (SimSystemUI.cpp).
  std::vector<std::function<void()>> postingThreadTerminationsLocked(const RunningApplication& app);
  // What workspace observation is told, collected under the lock (sim/SimWorkspaceEvents.cpp).
  std::vector<std::function<void()>> hideNotificationsLocked(const RunningApplication& app);
  std::vector<std::function<void()>> minimizedNotificationsLocked(const detail::SimWindow& window);
  std::vector<std::function<void()>> globalMonitorPostsLocked(const InputEvent& event, std::optional<std::int32_t> pid);
  // Whether the library at `library` exports `symbol` (sim/SimServices.cpp).
  bool exportsSymbol(LibraryHandle library, std::string_view symbol);

  class VirtualDisplayHandle;
  class Configuration;
  bool applyVirtualDisplaySettings(DisplayID display, const VirtualDisplayDescriptor& descriptor,
                                   const VirtualDisplaySettings& settings);
  void releaseVirtualDisplay(DisplayID display);
  bool completeConfiguration(const std::vector<std::pair<DisplayID, Point>>& origins);

  mutable std::mutex mutex_;
  std::unique_ptr<detail::SimState> state_;
};

}  // namespace zelvora::desktop
