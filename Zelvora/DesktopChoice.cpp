#include "Zelvora/DesktopChoice.hpp"

#include "Platform/Base/Check.hpp"
#include "Platform/Desktop/linux/LinuxNetworkPath.hpp"
#include "Platform/Desktop/linux/LinuxPowerEvents.hpp"
#include "Platform/Desktop/sim/SimScreenCapture.hpp"
#include "Platform/Desktop/x11/X11Cursor.hpp"
#include "Platform/Desktop/x11/X11EventMonitors.hpp"
#include "Platform/Desktop/x11/X11EventTaps.hpp"
#include "Platform/Desktop/x11/X11HotKeys.hpp"
#include "Platform/Desktop/x11/X11ScreenCapture.hpp"
#include "Zelvora/DemoDesktop.hpp"
#include "Zelvora/PrintableText.hpp"

namespace zelvora {

namespace {

DesktopReason reasonFor(desktop::x11::X11OpenError error) {
  switch (error) {
    case desktop::x11::X11OpenError::noDisplayNamed: return DesktopReason::noDisplayNamed;
    case desktop::x11::X11OpenError::cannotConnect: return DesktopReason::displayUnreachable;
  }
  return DesktopReason::displayUnreachable;
}

// Why there is no X11 desktop, for the launch line.
std::string whyNoX11(const ChosenDesktop& chosen) {
  if (chosen.reason == DesktopReason::noDisplayNamed) return "DISPLAY is unset or empty";
  return "no X server answers at DISPLAY=\"" + printableText(chosen.displayName.value_or("")) + "\"";
}

}  // namespace

DesktopChoice::DesktopChoice(ChosenDesktop chosen) : chosen_(std::move(chosen)) {}

DesktopChoice::~DesktopChoice() { release(); }

DesktopChoice DesktopChoice::choose(runtime::Env& env, const foundation::SystemLog& log, DesktopRequest request) {
  const bool named = request.displayName && !request.displayName->empty();
  ChosenDesktop chosen{.kind = DesktopKind::simulated, .reason = DesktopReason::demoRequested,
                       .displayName = named ? request.displayName : std::nullopt};
  if (!request.demo && !named) {
    // An empty name is no name: the backend is never left to fall back on the environment.
    chosen.reason = DesktopReason::noDisplayNamed;
  } else if (!request.demo) {
    auto opened = desktop::x11::openX11Desktop(env, log, *request.displayName);
    if (opened) {
      chosen.kind = DesktopKind::x11;
      chosen.reason = DesktopReason::displayAnswered;
      DesktopChoice choice(std::move(chosen));
      choice.x11_ = std::move(*opened);
      choice.x11Parts_ = makeX11Parts(env, *choice.x11_, *request.displayName);
      choice.screenCapture_ = std::make_unique<desktop::x11::X11ScreenCapture>(*choice.x11_, env);
      choice.watchMachine(env, log);
      return choice;
    }
    chosen.reason = reasonFor(opened.error());
  }
  DesktopChoice choice(std::move(chosen));
  choice.sim_ = std::make_unique<desktop::Sim>(request.ownPID);
  fillDemoDesktop(*choice.sim_, request.ownPID);
  choice.screenCapture_ = std::make_unique<desktop::SimScreenCapture>(*choice.sim_, env);
  choice.watchMachine(env, log);
  return choice;
}

void DesktopChoice::watchMachine(runtime::Env& env, const foundation::SystemLog& log) {
  networkPath_ = std::make_unique<desktop::linux_backend::LinuxNetworkPath>(env, log.logger("network"));
  powerEvents_ = std::make_unique<desktop::linux_backend::LinuxPowerEvents>(env, log.logger("power"));
}

desktop::NetworkPath& DesktopChoice::networkPath() {
  ZELVORA_CHECK(networkPath_ != nullptr, "the desktop was used after it was released");
  return *networkPath_;
}

desktop::PowerEvents& DesktopChoice::powerEvents() {
  ZELVORA_CHECK(powerEvents_ != nullptr, "the desktop was used after it was released");
  return *powerEvents_;
}

namespace {
// The opened X11 input connection, or the absent form of its interface where it cannot open.
template <class Interface, class Absent, class Opened>
std::unique_ptr<Interface> openedOrAbsent(Opened opened) {
  if (opened) return std::move(*opened);
  return std::make_unique<Absent>();
}
}  // namespace

std::unique_ptr<DesktopChoice::X11Parts> DesktopChoice::makeX11Parts(runtime::Env& env, desktop::x11::X11Desktop& desktop,
                                                                     const std::string& displayName) {
  namespace x11 = desktop::x11;
  auto parts = std::make_unique<X11Parts>();
  parts->virtualDisplays = desktop.makeVirtualDisplays();
  parts->hotKeys = openedOrAbsent<desktop::HotKeys, desktop::AbsentHotKeys>(x11::X11HotKeys::open(env, displayName));
  parts->eventTaps =
      openedOrAbsent<desktop::EventTaps, desktop::AbsentEventTaps>(x11::X11EventTaps::open(env, displayName));
  parts->eventMonitors = openedOrAbsent<desktop::EventMonitors, desktop::AbsentEventMonitors>(
      x11::X11EventMonitors::open(env, displayName));
  parts->cursor = openedOrAbsent<desktop::Cursor, desktop::AbsentCursor>(x11::X11Cursor::open(displayName));
  return parts;
}

namespace {
template <class Interface, class X11, class Simulated>
Interface& either(const std::unique_ptr<X11>& x11, const std::unique_ptr<Simulated>& sim) {
  ZELVORA_CHECK(x11 || sim, "the desktop was used after it was released");
  if (x11) return *x11;
  return *sim;
}
}  // namespace

desktop::WindowServer& DesktopChoice::windowServer() { return either<desktop::WindowServer>(x11_, sim_); }
desktop::Displays& DesktopChoice::displays() { return either<desktop::Displays>(x11_, sim_); }
desktop::Accessibility& DesktopChoice::accessibility() { return either<desktop::Accessibility>(x11_, sim_); }
desktop::Workspace& DesktopChoice::workspace() { return either<desktop::Workspace>(x11_, sim_); }
desktop::x11::X11Desktop* DesktopChoice::x11() { return x11_.get(); }
desktop::Sim* DesktopChoice::simulated() { return sim_.get(); }

DesktopChoice::URLOpener DesktopChoice::urlOpener() {
  if (!x11_) return nullptr;
  // The backend stays where it is when the choice is moved; it goes only with release().
  return [backend = x11_.get()](std::string url, std::string applicationURL, runtime::Executor executor,
                                std::function<void(std::optional<desktop::OpenError>)> completion) {
    backend->openURL(std::move(url), std::move(applicationURL), std::move(executor), std::move(completion));
  };
}

desktop::Sim& DesktopChoice::sim() {
  ZELVORA_CHECK(sim_ != nullptr, "the desktop was used after it was released");
  return *sim_;
}

// Each accessor names what the X11 desktop hands out; the simulated desktop is itself every interface.
desktop::ScreenCapture& DesktopChoice::screenCapture() {
  ZELVORA_CHECK(screenCapture_ != nullptr, "the desktop was used after it was released");
  return *screenCapture_;
}
desktop::PrivacyAccess& DesktopChoice::privacyAccess() {
  if (x11_) return x11_->privacyAccess();
  return sim();
}
desktop::HotKeys& DesktopChoice::hotKeys() { return x11OrSim<desktop::HotKeys>(&X11Parts::hotKeys); }
desktop::EventTaps& DesktopChoice::eventTaps() { return x11OrSim<desktop::EventTaps>(&X11Parts::eventTaps); }
desktop::VirtualDisplays* DesktopChoice::virtualDisplays() {
  if (x11_) return x11Parts_->virtualDisplays.get();
  return &sim();
}
desktop::DisplayRegistry& DesktopChoice::displayRegistry() { return either<desktop::DisplayRegistry>(x11_, sim_); }
desktop::Applications& DesktopChoice::applications() { return either<desktop::Applications>(x11_, sim_); }
desktop::BrowserAutomation& DesktopChoice::browserAutomation() {
  return x11OrSim<desktop::BrowserAutomation>(&X11Parts::browserAutomation);
}
desktop::AccessibilityObservers& DesktopChoice::accessibilityObservers() {
  if (x11_) return x11_->accessibilityObservers();
  return sim();
}
desktop::EventMonitors& DesktopChoice::eventMonitors() {
  return x11OrSim<desktop::EventMonitors>(&X11Parts::eventMonitors);
}
desktop::Cursor& DesktopChoice::cursor() { return x11OrSim<desktop::Cursor>(&X11Parts::cursor); }
desktop::WindowServerLibraries& DesktopChoice::windowServerLibraries() {
  return x11OrSim<desktop::WindowServerLibraries>(&X11Parts::windowServerLibraries);
}
foundation::DefaultsSuites& DesktopChoice::defaultsSuites() {
  return x11OrSim<foundation::DefaultsSuites>(&X11Parts::defaultsSuites);
}

DesktopInterfaces DesktopChoice::interfaces() {
  return DesktopInterfaces{.windowServer = windowServer(),
                           .displays = displays(),
                           .accessibility = accessibility(),
                           .workspace = workspace(),
                           .screenCapture = screenCapture(),
                           .privacyAccess = privacyAccess(),
                           .hotKeys = hotKeys(),
                           .eventTaps = eventTaps(),
                           .virtualDisplays = virtualDisplays(),
                           .displayRegistry = displayRegistry(),
                           .applications = applications(),
                           .browserAutomation = browserAutomation(),
                           .accessibilityObservers = accessibilityObservers(),
                           .eventMonitors = eventMonitors(),
                           .cursor = cursor(),
                           .windowServerLibraries = windowServerLibraries(),
                           .defaultsSuites = defaultsSuites()};
}

void DesktopChoice::release() {
  // The capture service's streams read the desktop: it goes first.
  screenCapture_.reset();
  networkPath_.reset();
  powerEvents_.reset();
  x11Parts_.reset();
  x11_.reset();
  sim_.reset();
}

InterfaceScreen interfaceScreen(bool toolkitHasDisplay, const std::optional<std::string>& namedPlatform) {
  if (!toolkitHasDisplay) return InterfaceScreen::offscreenNoDisplay;
  if (!namedPlatform) return InterfaceScreen::display;
  // "name:option=value;fallback": the first choice's name.
  const std::string_view choices = *namedPlatform;
  const std::string_view first = choices.substr(0, choices.find(';'));
  const std::string_view name = first.substr(0, first.find(':'));
  const bool drawsNowhere = name == "offscreen" || name == "minimal" || name == "minimalegl";
  return drawsNowhere ? InterfaceScreen::offscreenNamed : InterfaceScreen::display;
}

std::string describeDesktop(const ChosenDesktop& chosen, InterfaceScreen screen) {
  const bool interfaceOffscreen = screen != InterfaceScreen::display;
  if (chosen.kind == DesktopKind::x11) {
    std::string line = "Zelvora: running on the X11 desktop of " + printableText(chosen.displayName.value_or(""));
    if (interfaceOffscreen) line += ", its interface offscreen";
    return line;
  }
  if (chosen.reason == DesktopReason::demoRequested) {
    std::string line = "Zelvora: demo mode (--demo): running on the simulated desktop";
    if (screen == InterfaceScreen::offscreenNoDisplay) line += ", offscreen (no display reachable)";
    if (screen == InterfaceScreen::offscreenNamed) line += ", its interface offscreen";
    return line;
  }
  if (interfaceOffscreen) {
    return "Zelvora: no display reachable, running offscreen on the simulated desktop (" + whyNoX11(chosen) + ")";
  }
  return "Zelvora: no X display reachable (" + whyNoX11(chosen) + "): running on the simulated desktop";
}

}  // namespace zelvora
