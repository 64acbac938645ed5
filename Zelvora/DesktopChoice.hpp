// DesktopChoice: the desktop Zelvora runs on, chosen once at launch and owned until the end: the
// X11 desktop when the display answers and the demo was not asked for, else the simulated desktop
// filled with demo applications. It says which one and why (for the launch line). Make it on the
// main thread after the environment, release() it before the environment's pool is joined (the
// X11 backend's tasks end on that pool); the desktop interfaces it hands out accept any thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Platform/Desktop/Accessibility.hpp"
#include "Platform/Desktop/Displays.hpp"
#include "Platform/Desktop/WindowServer.hpp"
#include "Platform/Desktop/Workspace.hpp"
#include "Platform/Desktop/sim/Sim.hpp"
#include "Platform/Desktop/x11/X11Desktop.hpp"
#include "Platform/Foundation/SystemLogger.hpp"
#include "Platform/Runtime/Env.hpp"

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
  // The backend itself, for what only it offers; null when the other one runs or after release().
  desktop::x11::X11Desktop* x11();
  desktop::Sim* simulated();

  // Lets the desktop go (the X11 connections close, the simulated desktop is freed). Later calls do
  // nothing; the interfaces above must not be used afterwards.
  void release();

 private:
  explicit DesktopChoice(ChosenDesktop chosen);

  ChosenDesktop chosen_;
  std::unique_ptr<desktop::x11::X11Desktop> x11_;
  std::unique_ptr<desktop::Sim> sim_;
};

// The launch line that says which desktop runs and why, e.g. "Zelvora: running on the X11
// desktop of :0". `interfaceOffscreen` is true when the interface found no display either: the
// line then also says that the program runs offscreen. A display name is shown with its control
// characters escaped.
std::string describeDesktop(const ChosenDesktop& chosen, bool interfaceOffscreen);

}  // namespace zelvora
