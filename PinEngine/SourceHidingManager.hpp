// SourceHidingManager: the single owner of pinned source windows that are moved off screen. It keeps
// one record per managed window, knows which pin is bound to which window, parks windows on slots
// of the off-screen stage and brings them back, and takes in workspace events in order, one handler
// at a time. An actor: every member runs on executor() (enter it with a task or callOn), and it is
// re-entrant at every await, so each step after a port call re-reads the window's record and checks
// that its operation is still current. Made by make() and held by shared pointer, so that its own
// tasks can keep it alive or hold it weakly.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "PinCore/AppWindow.hpp"
#include "PinCore/CapturePorts.hpp"
#include "PinCore/HiddenSourcesSnapshot.hpp"
#include "PinCore/InputPorts.hpp"
#include "PinCore/OffscreenStage.hpp"
#include "PinCore/PinID.hpp"
#include "PinCore/WindowPorts.hpp"
#include "PinCore/WorkspaceObserving.hpp"
#include "PinEngine/EngineLog.hpp"
#include "PinEngine/HiddenWindowStore.hpp"
#include "PinEngine/SourceHidingTiming.hpp"
#include "PinEngine/StageCaptureTransitions.hpp"
#include "Platform/Runtime/Actor.hpp"
#include "Platform/Runtime/Continuation.hpp"
#include "Platform/Runtime/Env.hpp"
#include "Platform/Runtime/Task.hpp"

namespace zelvora {

class SourceHidingManager : public std::enable_shared_from_this<SourceHidingManager> {
 public:
  using Timing = SourceHidingTiming;
  static constexpr const char* logCategory = "hiding";
  // The slack of the geometric tests: inside a slot, overlapping slots, a restored size.
  static constexpr double slotTolerance = 2.0;

  // Where a managed window is now.
  struct Placement {
    // In a stage slot; returns to `originalOrigin`. `takenOver`: hidden in place of a system hide,
    // minimise or put-away rather than for auto-hide.
    struct Hidden {
      StageSlot slot;
      Point originalOrigin;
      bool takenOver = false;
      friend bool operator==(const Hidden&, const Hidden&) = default;
    };
    // Brought back because the user went to it; hidden again when the user leaves.
    struct RevealedForUse {
      Point originalOrigin;
      friend bool operator==(const RevealedForUse&, const RevealedForUse&) = default;
    };
    // Shown in place over its pin.
    struct Expanded {
      Point originalOrigin;
      Point expandedOrigin;
      friend bool operator==(const Expanded&, const Expanded&) = default;
    };
    // Where the user put it.
    struct Visible {
      friend bool operator==(const Visible&, const Visible&) = default;
    };

    std::variant<Hidden, RevealedForUse, Expanded, Visible> value = Visible{};

    const Hidden* hidden() const { return std::get_if<Hidden>(&value); }
    const RevealedForUse* revealedForUse() const { return std::get_if<RevealedForUse>(&value); }
    const Expanded* expanded() const { return std::get_if<Expanded>(&value); }
    bool isVisible() const { return std::holds_alternative<Visible>(value); }
    // The place the window returns to, for every case but `visible`.
    std::optional<Point> originalOrigin() const;

    friend bool operator==(const Placement&, const Placement&) = default;
  };

  static std::shared_ptr<SourceHidingManager> make(runtime::Env& env, std::shared_ptr<OffscreenStage> stage,
                                                   std::shared_ptr<WindowManipulator> manipulator,
                                                   std::shared_ptr<WorkspaceObserving> workspace,
                                                   std::shared_ptr<WindowDirectory> windows,
                                                   std::shared_ptr<HotkeyRegistry> hotkeys, HiddenWindowStore store,
                                                   bool takeOverSystemHiding, Timing timing,
                                                   std::shared_ptr<OffstageCaptureControl> captureControl,
                                                   EngineLog log);

  // Starts nothing: no task runs and no port is called until start() or another operation.
  SourceHidingManager(runtime::Env& env, std::shared_ptr<OffscreenStage> stage,
                      std::shared_ptr<WindowManipulator> manipulator, std::shared_ptr<WorkspaceObserving> workspace,
                      std::shared_ptr<WindowDirectory> windows, std::shared_ptr<HotkeyRegistry> hotkeys,
                      HiddenWindowStore store, bool takeOverSystemHiding, Timing timing,
                      std::shared_ptr<OffstageCaptureControl> captureControl, EngineLog log);
  SourceHidingManager(const SourceHidingManager&) = delete;
  SourceHidingManager& operator=(const SourceHidingManager&) = delete;
  // Releases what it holds; the workspace reader stops with it, since only one task may read the
  // observer's stream and a successor manager must be able to take it over.
  ~SourceHidingManager();

  const runtime::Executor& executor() const { return actor_.executor(); }
  const Timing& timing() const { return timing_; }

  // --- Observers: called synchronously on the manager; receivers hop elsewhere themselves. ---
  void observeStage(std::function<void(const std::vector<Rect>&)> observer);
  runtime::Async<void> refreshStageArea();
  void observeSuppressedPins(std::function<void(const std::set<PinID>&)> observer);
  // Calls the new observer at once with the current snapshot.
  void observeHiddenSources(std::function<void(const HiddenSourcesSnapshot&)> observer);
  const HiddenSourcesSnapshot& hiddenSources() const { return lastHiddenSources_; }
  // Applies to events dispatched from now on; windows already taken over stay hidden.
  void setTakeOverSystemHiding(bool enabled) { takeOverSystemHidingEnabled_ = enabled; }

  // --- Event intake. ---
  // Begins reading workspace events (once; never after the manager stopped).
  void start();
  // Takes in one event: notes the user's switch on busy windows at once, queues the event and
  // starts the drain when none runs.
  void receive(WorkspaceEvent event);
  // Dispatches one event to its handler.
  runtime::Async<void> handle(WorkspaceEvent event);
  // Waits for the stage notices issued so far.
  runtime::Async<void> settleStageNotices();

  // --- Binding pins to source windows. ---
  runtime::Async<void> bindPin(PinID pin, AppWindow window, bool autoHide);
  runtime::Async<void> setAutoHide(bool autoHide, PinID pin, std::optional<AppWindow> fallbackWindow);
  runtime::Async<void> unbindPin(PinID pin);
  runtime::Async<void> handlePinReportedHidden(PinID pin);
  std::optional<Placement> placement(std::uint32_t windowID) const;
  int pinCount(std::uint32_t windowID) const;
  int autoHidePinCount(std::uint32_t windowID) const;

  // --- Acting on all windows at once. ---
  // At launch, before any pin binds: brings back the windows an earlier run left on the stage and
  // drops stale records. Touches no manager state.
  runtime::Async<void> recoverFromCrash();
  // Reveals every idle hidden window; answers the pins whose auto-hide was turned off for it.
  runtime::Async<std::set<PinID>> restoreAllHidden();
  // Stops the manager for good and puts every managed window back.
  runtime::Async<void> restoreAllAndStop();

  // --- Stage audit. ---
  // One audit pass, as the periodic task runs it.
  runtime::Async<void> auditStage();
  bool isStageAuditScheduled() const { return stageAuditTask_.has_value(); }

  // --- Expanding in place. ---
  // Brings the pin's source out over the pin (binding the pin first, with auto-hide off, when it is
  // not bound to that window); any other expanded window collapses first.
  runtime::Async<void> expandInPlace(PinID pin, AppWindow window, Rect targetRegion, Rect pinFrame);
  runtime::Async<void> collapseExpanded(std::uint32_t windowID, bool yieldFocus);

 private:
  friend struct SourceHidingManagerTestAccess;

  // What the user did while a window was busy, applied when its operation ends.
  enum class PendingActivation { reveal, rehide };

  // A hide that leased its slot and wrote its record, its move not yet confirmed.
  struct PendingHide {
    AppWindow window;
    StageSlot slot;
    Point originalOrigin;
    Size originalSize;
    int generation = 0;
  };

  // One managed source window.
  struct ManagedWindow {
    AppWindow window;
    // Each bound pin with its auto-hide switch.
    std::map<PinID, bool> pins;
    Placement placement;
    int generation = 0;
    // Set while an operation runs; the window is busy exactly then.
    std::optional<int> busyGeneration;
    // Until then the window counts as just moved by the manager.
    runtime::Instant settlingUntil;
    std::optional<runtime::Instant> expandedAt;
    bool showsPinWhileExpanded = false;
    bool moving = false;
    std::optional<PendingActivation> pendingActivation;
    std::optional<PendingHide> unconfirmedHide;
    std::optional<Size> hiddenOriginalSize;

    // A window just brought under management: visible, idle and not settling.
    static ManagedWindow fresh(AppWindow window, PinID pin, bool autoHide, runtime::Instant now);

    bool isBusy() const { return busyGeneration.has_value(); }
    // On the stage, or on its way there unconfirmed.
    bool isHidden() const { return placement.hidden() != nullptr || unconfirmedHide.has_value(); }
    bool hasAutoHidePin() const;
  };

  // --- Model and intake. ---
  ManagedWindow* entry(std::uint32_t windowID);
  const ManagedWindow* entry(std::uint32_t windowID) const;
  // The change rule of the window table: every write is followed by this.
  void managedDidChange();
  void noteSwitchForBusyWindows(const WorkspaceEvent& event);
  runtime::Async<void> drainQueuedEvents();
  runtime::Async<void> pause(runtime::Duration duration);
  runtime::Async<void> notifyStageObserver();

  // --- Snapshots, suppressed pins and Escape. ---
  void publishHiddenSourcesIfChanged();
  std::set<PinID> currentSuppressedPins() const;
  void sendSuppressedPins();
  void registerEscapeHotkey(std::uint32_t windowID);

  // --- Operations and generations. ---
  std::optional<int> beginOperation(std::uint32_t windowID);
  void endOperation(int generation, std::uint32_t windowID);
  bool isCurrentOperation(int generation, std::uint32_t windowID) const;
  runtime::Async<void> waitUntilIdle(std::uint32_t windowID);
  runtime::Async<void> resolvePendingActivation(std::uint32_t windowID);
  struct StagePosition {
    StageSlot slot;
    Rect frame;
  };
  runtime::Async<std::optional<StagePosition>> moveOntoStage(AppWindow window, StageSlot slot);
  void reannounceIfStillHidden(std::uint32_t windowID);
  runtime::Async<void> detachPin(PinID pin, std::uint32_t windowID);
  runtime::Async<void> restoreUnboundWindow(std::uint32_t windowID);
  // Forgets the window when it has no pins left.
  void forgetIfUnbound(std::uint32_t windowID);
  std::set<std::int32_t> trackedPIDs() const;
  runtime::Async<void> syncTrackedPIDs();

  // --- Hiding and revealing. ---
  runtime::Async<void> hideIfNeeded(std::uint32_t windowID, bool fromExpansion);
  bool userSwitchedBack(std::uint32_t windowID) const;
  runtime::Async<std::optional<PendingHide>> prepareHide(ManagedWindow copy, Rect frame, int generation,
                                                         bool takenOver);
  runtime::Async<void> giveSlotBack(StageSlot slot);
  runtime::Async<bool> finishHide(PendingHide pending, bool takenOver);
  void finishExpansion(std::uint32_t windowID);
  runtime::Async<std::optional<Rect>> moveAndVerify(AppWindow window, Point origin);
  runtime::Async<Rect> restoringSize(std::optional<Size> size, AppWindow window, Rect movedTo);
  runtime::Async<bool> revealToOriginalOrigin(std::uint32_t windowID, bool keepAutoHideWatch);
  runtime::Async<void> revealWhenAutoHideDisabled(std::uint32_t windowID);
  runtime::Async<void> awaitLeaveNotice(std::uint32_t windowID);

  // --- Expanding in place. ---
  // What an expansion starts from: the size to show, where the window belongs, the slot to give up.
  struct ExpansionStart {
    Size size;
    Point originalOrigin;
    std::optional<StageSlot> slot;
  };
  static ExpansionStart expansionStart(const ManagedWindow& window, const std::optional<WindowSystemState>& state);
  // Not stopped, not cancelled, and the pin still bound to the window.
  runtime::Async<bool> isExpansionValid(PinID pin, std::uint32_t windowID);
  // The steps of an expansion inside its operation; the caller ends the operation.
  runtime::Async<void> expandOperation(std::uint32_t windowID, int generation, Rect targetRegion, Rect pinFrame);

  // --- Take-over of system hiding. ---
  // The application's managed windows with the reason each is not taken over, as a list literal.
  std::string whyNotTakenOver(std::int32_t pid) const;
  // Begins the window's operation and parks it on a slot while its application is hidden; the
  // operation stays open until the hide is finished.
  runtime::Async<std::optional<PendingHide>> prepareAppTakeOver(std::uint32_t windowID);
  // The steps of a window's take-over inside its operation; the caller ends the operation.
  runtime::Async<void> takeOverWindowOperation(std::uint32_t windowID, int generation, WindowSystemState state);

  // --- Filled by the parts that build on these: workspace handlers, take-over, stage audit. ---
  runtime::Async<void> handleAppActivated(std::int32_t pid, bool isOwnApp);
  runtime::Async<void> takeOverAppHidden(std::int32_t pid);
  runtime::Async<void> handleWindowMinimized(std::int32_t pid, std::optional<std::uint32_t> windowID);
  runtime::Async<void> handleDockIconClicked(std::int32_t pid);
  runtime::Async<void> handleAppTerminated(std::int32_t pid);
  runtime::Async<void> tryTakeOverWindow(std::uint32_t windowID, bool respectSettling);
  void scheduleStageAuditIfNeeded();

  // --- Stage audit. ---
  // The outcome of moving one hidden window to a fresh slot.
  struct SlotRepair {
    struct Moved {
      Rect frame;
    };
    // Attempted by the still-current operation, without success.
    struct Failed {};
    // Nothing done, or the operation was superseded.
    struct Skipped {};
    std::variant<Moved, Failed, Skipped> value;
  };
  bool wantsStageAudit() const;
  runtime::Async<void> evictForeignWindows(std::vector<AppWindow> list, std::vector<Rect> areas);
  runtime::Async<void> repairStrayHiddenWindows(std::vector<AppWindow> list);
  runtime::Async<SlotRepair> moveToFreshSlot(std::uint32_t windowID, Rect frame);

  runtime::Env& env_;
  runtime::Actor actor_;
  const std::shared_ptr<OffscreenStage> stage_;
  const std::shared_ptr<WindowManipulator> manipulator_;
  const std::shared_ptr<WorkspaceObserving> workspace_;
  const std::shared_ptr<WindowDirectory> windows_;
  const std::shared_ptr<HotkeyRegistry> hotkeys_;
  const HiddenWindowStore store_;
  const Timing timing_;
  const EngineLog log_;
  bool takeOverSystemHidingEnabled_;

  std::map<std::uint32_t, ManagedWindow> managed_;
  std::map<std::uint32_t, std::vector<runtime::Continuation<void>>> idleWaiters_;
  int nextGeneration_ = 0;
  std::map<PinID, std::uint32_t> pinToWindow_;
  runtime::ScopedTask workspaceTask_;
  std::vector<WorkspaceEvent> queuedEvents_;
  std::optional<runtime::TaskHandle> eventDrainTask_;
  RegistrationRef escapeRegistration_;
  std::function<void(const std::vector<Rect>&)> stageObserver_;
  std::function<void(const std::set<PinID>&)> suppressedPinsObserver_;
  std::function<void(const HiddenSourcesSnapshot&)> hiddenSourcesObserver_;
  HiddenSourcesSnapshot lastHiddenSources_;
  bool isStopped_ = false;
  // Stands in for the event handlers when a test of the intake sets it.
  std::function<runtime::Async<void>(WorkspaceEvent)> handlerForTesting_;
  std::optional<runtime::TaskHandle> stageAuditTask_;
  bool isAuditingStage_ = false;
  StageCaptureTransitions captureTransitions_;
};

}  // namespace zelvora
