// DesktopChoice: the desktop Zelvora runs on, chosen once at launch and owned until the end: the
// X11 desktop when the display answers and the demo was not asked for, else the simulated desktop
// filled with demo applications. It says which one and why (for the launch line). Make it on the
// main thread after the environment, release() it before the environment's pool is joined (the
// X11 backend's tasks end on that pool); the desktop interfaces it hands out accept any thread.
// Both desktops hand out every interface: what the X11 desktop does not offer is its absent form
// (or no virtual displays at all), never a crash or a silent success.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Platform/Desktop/NetworkPath.hpp"
#include "Platform/Desktop/PowerEvents.hpp"
#include "Platform/Desktop/sim/Sim.hpp"
#include "Platform/Desktop/x11/X11Desktop.hpp"
#include "Platform/Foundation/SystemLogger.hpp"
#include "Platform/Runtime/Env.hpp"
#include "Zelvora/DesktopInterfaces.hpp"

namespace zelvora {

enum class DesktopKind { x11, simulated };

enum class DesktopReason {
  displayAnswered,     // the X server the display names accepted us
  demoRequested,       // --demo: the simulated desktop whatever the display
  noDisplayNamed,      // DISPLAY is unset or empty
  displayUnreachable,  // DISPLAY names no X server that accepts us (or is no display name at all)
};

// Which desktop runs and why: the typed outcome of the choice.
struct ChosenDesktop {
  DesktopKind kind = DesktopKind::simulated;
  DesktopReason reason = DesktopReason::demoRequested;
  // The display that was tried, as given; nothing when none was named.
  std::optional<std::string> displayName;

  friend bool operator==(const ChosenDesktop&, const ChosenDesktop&) = default;
};

struct DesktopRequest {
  bool demo = false;
  // The display to try (the value of DISPLAY); nothing when it is unset.
  std::optional<std::string> displayName;
  // This process's id, which the simulated desktop gives to Zelvora itself.
  std::int32_t ownPID = 0;
};

class DesktopChoice {
 public:
  static DesktopChoice choose(runtime::Env& env, const foundation::SystemLog& log, DesktopRequest request);

  DesktopChoice(DesktopChoice&&) noexcept = default;
  DesktopChoice& operator=(DesktopChoice&&) noexcept = default;
  ~DesktopChoice();

  const ChosenDesktop& chosen() const { return chosen_; }

  // The desktop's interfaces, until release().
  desktop::WindowServer& windowServer();
  desktop::Displays& displays();
  desktop::Accessibility& accessibility();
  desktop::Workspace& workspace();
  // The capture service over this desktop, made with it and released before it.
  desktop::ScreenCapture& screenCapture();
  desktop::PrivacyAccess& privacyAccess();
  desktop::HotKeys& hotKeys();
  desktop::EventTaps& eventTaps();
  // Null when this desktop cannot make virtual displays: there is no stage then.
  desktop::VirtualDisplays* virtualDisplays();
  desktop::DisplayRegistry& displayRegistry();
  desktop::Applications& applications();
  desktop::BrowserAutomation& browserAutomation();
  desktop::AccessibilityObservers& accessibilityObservers();
  desktop::EventMonitors& eventMonitors();
  desktop::Cursor& cursor();
  desktop::WindowServerLibraries& windowServerLibraries();
  foundation::DefaultsSuites& defaultsSuites();
  // The machine's network path and its sleep and wake: the Linux sources under either desktop.
  desktop::NetworkPath& networkPath();
  desktop::PowerEvents& powerEvents();
  // All of the above at once, for what is wired over the whole desktop.
  DesktopInterfaces interfaces();
  // Opens `url` with the installed application whose entry is at `applicationURL` (as
  // Applications::applicationURL found it): on X11 the entry's command with the URL as one
  // argument. `completion` runs once on `executor`. Null on the simulated desktop, which starts no
  // program of its own. Usable until release().
  using URLOpener = std::function<void(std::string url, std::string applicationURL, runtime::Executor executor,
                                       std::function<void(std::optional<desktop::OpenError>)> completion)>;
  URLOpener urlOpener();
  // The backend itself, for what only it offers; null when the other one runs or after release().
  desktop::x11::X11Desktop* x11();
  desktop::Sim* simulated();

  // Lets the desktop go (the X11 connections close, the simulated desktop is freed). Later calls do
  // nothing; the interfaces above must not be used afterwards.
  void release();

 private:
  // What the X11 desktop hands out beside the backend itself: its input connections (each opened
  // for itself; where one cannot open, the absent form of its interface), the stage's displays
  // where the server can grow its root, and the absent forms of what X11 never offers.
  struct X11Parts {
    std::unique_ptr<desktop::VirtualDisplays> virtualDisplays;
    std::unique_ptr<desktop::HotKeys> hotKeys;
    std::unique_ptr<desktop::EventTaps> eventTaps;
    std::unique_ptr<desktop::EventMonitors> eventMonitors;
    std::unique_ptr<desktop::Cursor> cursor;
    desktop::AbsentBrowserAutomation browserAutomation;
    desktop::AbsentWindowServerLibraries windowServerLibraries;
    foundation::AbsentDefaultsSuites defaultsSuites;
  };
  static std::unique_ptr<X11Parts> makeX11Parts(runtime::Env& env, desktop::x11::X11Desktop& desktop,
                                                const std::string& displayName);

  explicit DesktopChoice(ChosenDesktop chosen);
  // The network path and the power events of this machine, whichever desktop runs.
  void watchMachine(runtime::Env& env, const foundation::SystemLog& log);
  // The simulated desktop; stops the process when it was released.
  desktop::Sim& sim();
  // The X11 desktop's part, else the simulated desktop.
  template <class Interface, class Part>
  Interface& x11OrSim(Part X11Parts::*onX11) {
    if (!x11_) return sim();
    if constexpr (requires(Part& part) { *part; }) {
      return *(x11Parts_.get()->*onX11);
    } else {
      return x11Parts_.get()->*onX11;
    }
  }

  ChosenDesktop chosen_;
  std::unique_ptr<desktop::NetworkPath> networkPath_;
  std::unique_ptr<desktop::PowerEvents> powerEvents_;
  // Over whichever desktop runs, and let go before it: declared first, so that a move onto a live
  // choice also replaces it before the desktop (release() does the same on destruction).
  std::unique_ptr<desktop::ScreenCapture> screenCapture_;
  // Declared before the desktop they belong to, so that they go first on a move too.
  std::unique_ptr<X11Parts> x11Parts_;
  std::unique_ptr<desktop::x11::X11Desktop> x11_;
  std::unique_ptr<desktop::Sim> sim_;
};

// Where the interface shows: on a display, offscreen because no display answered, or offscreen
// because the user named a toolkit platform that has no display (QT_QPA_PLATFORM=offscreen).
enum class InterfaceScreen { display, offscreenNoDisplay, offscreenNamed };

// The interface's screen from whether the toolkit found a display and the platform the user named
// (QT_QPA_PLATFORM: its first choice, without options). "offscreen", "minimal" and "minimalegl"
// draw nowhere: the toolkit counts a named platform as a display, the user would not.
InterfaceScreen interfaceScreen(bool toolkitHasDisplay, const std::optional<std::string>& namedPlatform);

// The launch line that says which desktop runs and why, e.g. "Zelvora: running on the X11
// desktop of :0". When the interface runs offscreen the line says so too. A display name is shown
// with its control characters escaped.
std::string describeDesktop(const ChosenDesktop& chosen, InterfaceScreen screen);

}  // namespace zelvora
