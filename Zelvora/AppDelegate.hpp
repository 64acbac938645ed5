// AppDelegate: the composition root of the running program. It builds the engine and the interface
// in a fixed order when launching finishes, connects the callbacks of the coordinator, the status
// menu and the bridge to its handlers, runs the launch task that probes the system and restores the
// saved pins, and answers the quit request with a bounded shutdown. Every callback it hands out
// holds it weakly and does nothing (or answers a neutral value) once it is gone. Made once in main,
// after the desktop is chosen, and kept while the main loop runs. Main actor only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "PinCore/Capability.hpp"
#include "PinCore/PinEvent.hpp"
#include "PinUI/DeckMenuContext.hpp"
#include "Platform/Geometry/Rect.hpp"
#include "Platform/Runtime/Env.hpp"
#include "Platform/Runtime/Task.hpp"
#include "Zelvora/AppShellPorts.hpp"
#include "Zelvora/FreezeCommands.hpp"
#include "Zelvora/PickingCommands.hpp"
#include "Zelvora/PinWindowPorts.hpp"

namespace zelvora {

// The launch line: "launch: version=1.2 (34) lite=false takeOverHiding=true ...".
std::string launchLine(std::string_view version, const LaunchFacts& facts);

class AppDelegate : public std::enable_shared_from_this<AppDelegate> {
 public:
  // The longest the engine's shutdown may hold up the end of the program.
  static constexpr auto kTerminationWatchdog = std::chrono::seconds(3);

  struct Setup {
    // The version shown in the launch line ("1.2 (34)").
    std::string version;
    // Asks the application to end; the quit sequence then calls applicationShouldTerminate().
    std::function<void()> requestQuit;
  };

  static std::shared_ptr<AppDelegate> make(runtime::Env& env, std::shared_ptr<AppShellPorts> ports, Setup setup);
  AppDelegate(const AppDelegate&) = delete;
  AppDelegate& operator=(const AppDelegate&) = delete;

  // The launch sequence; returns once the synchronous steps ran and the launch task is scheduled.
  void applicationDidFinishLaunching();
  // The quit sequence's main-actor body: returns when the engine shut down, or after the watchdog.
  runtime::Async<void> applicationShouldTerminate();
  // Logs where the program runs from when that place is temporary, and offers to quit.
  void warnIfRunningFromTemporaryLocation();

  // The capability table as handlers read it (probed entries, live Accessibility and stage).
  CapabilityTable pinCapabilities();
  // After a real change of interface language: logs it, names the special windows, relabels the
  // picker, the language choice and the version again, then refreshes the system state.
  void languageDidChange();
  const std::vector<Rect>& virtualStageRects() const { return virtualStageRects_; }
  bool isTerminating() const { return terminating_; }

  // --- Picking, hiding all pins, source commands and pinches ---
  PickingCommands& picking() { return *picking_; }
  // --- Freeze commands and auto-freeze ---
  FreezeCommands& freezing() { return *freezing_; }
  // --- Pin windows: one per pin, fed by the engine (AppDelegatePinWindows.cpp) ---
  // The coordinator's events: the pin's window, thumbnail, rows, decks and notifications.
  void handle(const PinEvent& event);
  // The coordinator's pins, in pin order: windows of vanished pins close, new pins get a hidden
  // window that the deck presenter then shows, existing windows get the spec.
  void sync(const std::vector<PinSpec>& specs);
  // The pins whose source window is expanded in place.
  void applySuppressedPins(std::set<PinID> pins);
  void refreshManagerRows();
  // What the pin windows ask for (the PinWindowDelegate requests); the manager performs through
  // perform() too.
  void perform(const PinID& pin, const PinAction& action);
  void didMoveTo(const PinID& pin, Point topLeft);
  void didChangeWebState(const PinID& pin, PinState state);
  void didLogDiagnostic(const PinID& pin, const std::string& message);
  std::vector<Rect> framesOfOtherPins(const PinID& excluding) const;
  // The screens pins may use: every screen but the program's own virtual displays.
  std::vector<ui::Screen> usableScreens() const;
  std::vector<Rect> usableScreenVisibleFrames() const;
  bool isOwnVirtualScreen(const ui::Screen& screen) const;
  void refreshVirtualStageAfterDisplayChange();
  // The hide-from-screenshots switch: the status menu flips it, the settings page sets it.
  bool hidePinsInScreenshots() const { return hidePinsInScreenshots_; }
  void toggleHidePinsInScreenshots() { setHidePinsInScreenshots(!hidePinsInScreenshots_); }
  void setHidePinsInScreenshots(bool hidden);
  // The web-card sleep switch and delay: stores what is given (an absent value keeps the stored
  // one) and gives the policy they now make to the settings and to every open pin window, as a
  // window opened later gets it.
  void applyWebCardAutoSleep(std::optional<bool> enabled, std::optional<std::int64_t> delayMinutes);
  const std::map<PinID, std::shared_ptr<ShellPinWindow>>& pinWindows() const { return pinWindows_; }
  const std::map<PinID, PinState>& pinStates() const { return pinStates_; }
  const std::optional<std::set<Uuid>>& liveWebStores() const { return liveWebStores_; }
  // The manager's command to clear all web data: once the user confirmed and the stores are wiped,
  // every pin window reloads its page (AppDelegateWebData.cpp).
  void clearWebData();
  // --- Decks (AppDelegateDecks.cpp) ---
  // Wires the deck presenter, the deck hotkeys and the status menu's decks; once at launch.
  void configureDecks();
  // The coordinator's decks and the deck of every pin that names one, to the presenter.
  void syncDecks();
  void performDeckCommand(const DeckCommand& command, const PinDeckID& deck);
  // joinDeck, createDeck, leaveDeck, dockToEdge and pinDeckHere; any other action is ignored.
  void handleDeckAction(const PinID& pin, const PinAction& action);
  // The named decks with their member counts, and the pin's own deck.
  DeckMenuContext deckMenuContext(const PinID& pin);
  // The status menu's rows: the named decks, each with its count and its members' worst state.
  std::vector<MenuBarController::Deck> statusMenuDecks();
  // The pin windows' drags, hover and toolbars, for the presenter.
  void isDraggingTo(const PinID& pin, const Rect& frame);
  bool shouldConsumeDragEnding(const PinID& pin);
  void hoverChanged(const PinID& pin, bool inside);
  void toolbarFrameChanged(const PinID& pin, const std::optional<Rect>& frame);

 private:
  struct Passkey {};

 public:
  AppDelegate(Passkey, runtime::Env& env, std::shared_ptr<AppShellPorts> ports, Setup setup);

 private:
  static runtime::Async<void> launchTask(std::weak_ptr<AppDelegate> weak);
  void connectCoordinator();
  void connectStatusMenu();
  // The manager's actions the delegate carries out: a pin's commands, picking and hiding all pins
  // (AppDelegateManager.cpp).
  ManagerActions makeManagerActions();
  void connectBridge();
  void openManagerIfAsked();
  void handlePickingChange(bool picking);
  void handleConnectionLoss();
  std::vector<MenuBarController::Pin> statusMenuPins();
  // Pin windows (AppDelegatePinWindows.cpp).
  PinWindowPorts& pinWindowPorts() const { return ports_->pinWindowPorts(); }
  void connectPinWindows();
  void connectPinWindowMenuItems(StatusMenuHandlers& handlers);
  void openPinWindow(const PinSpec& spec);
  void closePinWindow(const PinID& pin, ShellPinWindow& window);
  std::vector<DeckPinWindowEntry> deckWindows();
  // Decks (AppDelegateDecks.cpp).
  DeckPorts& deckPorts() const { return ports_->deckPorts(); }
  void join(const PinID& pin, const PinDeckID& deck);
  std::optional<DeckPresenter::MemberInfo> deckMemberInfo(const PinID& pin);
  // The deck hotkey recorded in a prompt or the manager: an error text, or stored and none.
  std::optional<std::string> recordDeckHotkey(const PinDeckID& deck, const std::optional<Hotkey>& hotkey);
  void handleDrop(const PinID& pin, const DeckPresenter::DropAction& drop);
  // The deck's context menu, whose choices run performDeckCommand.
  std::shared_ptr<ui::Menu> deckMenu(const PinDeck& deck);
  void addDeckActions(ManagerActions& actions);

  runtime::Env& env_;
  std::shared_ptr<AppShellPorts> ports_;
  Setup setup_;
  CapabilityTable capabilities_;
  std::map<PinID, PinState> pinStates_;
  std::vector<Rect> virtualStageRects_;
  bool displayObserverInstalled_ = false;
  bool terminating_ = false;
  bool connectionLost_ = false;
  runtime::ScopedTask launch_;

  // Pin windows.
  std::map<PinID, std::shared_ptr<ShellPinWindow>> pinWindows_;
  std::set<PinID> frozenPins_;  // of the last spec list
  std::set<PinID> suppressedPinIDs_;
  std::optional<std::set<Uuid>> liveWebStores_;
  bool hidePinsInScreenshots_ = false;
  // What every pin window holds weakly as its delegate; it forwards to this delegate weakly.
  std::shared_ptr<PinWindowDelegate> windowRequests_;
  // Last: the picking commands go first, while everything they reach still exists.
  std::shared_ptr<PickingCommands> picking_;
  // Reads the pin windows and the picking commands' pins waiting to be frozen; goes before both.
  std::shared_ptr<FreezeCommands> freezing_;
};

}  // namespace zelvora
