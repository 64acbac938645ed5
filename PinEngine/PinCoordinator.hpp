// PinCoordinator: the engine's central object. It owns every pin of the running application (its
// stored spec, the runtime of each live capture pin, its tracked work), forwards the runtimes'
// events in order, and keeps the pin archive: read once at launch, merged with pins made before
// the restore, written after every change, never overwriting an archive it could not read, and
// retried after failed writes. Created by the shell through make() and owned by a shared pointer
// so that its tasks can hold it weakly. Main actor only: every member, every callback.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "PinCore/Capability.hpp"
#include "PinCore/EngineServices.hpp"
#include "PinCore/HiddenSourcesSnapshot.hpp"
#include "PinCore/NewPinDefaults.hpp"
#include "PinCore/PickResult.hpp"
#include "PinCore/PinEvent.hpp"
#include "PinCore/PinSpec.hpp"
#include "PinCore/WebPickPayload.hpp"
#include "PinCore/WebSessionSnapshot.hpp"
#include "PinCore/WebTabDetachResult.hpp"
#include "PinCore/WindowPorts.hpp"
#include "PinEngine/CaptureRefinement.hpp"
#include "PinEngine/CoordinatorHidingPort.hpp"
#include "PinEngine/CoveredSourceKeeping.hpp"
#include "PinEngine/DeckStore.hpp"
#include "PinEngine/EngineLog.hpp"
#include "PinEngine/FrozenRefreshError.hpp"
#include "PinEngine/FrozenSnapshotStore.hpp"
#include "PinEngine/PinRuntimeControlling.hpp"
#include "PinEngine/PinStore.hpp"
#include "PinEngine/RetryingWriter.hpp"
#include "Platform/Base/Uuid.hpp"
#include "Platform/Geometry/Rect.hpp"
#include "Platform/Runtime/Channel.hpp"
#include "Platform/Runtime/Clocks.hpp"
#include "Platform/Runtime/Env.hpp"
#include "Platform/Runtime/SharedResult.hpp"
#include "Platform/Runtime/Task.hpp"
#include "Platform/Runtime/UniqueFunction.hpp"

namespace zelvora {

class PinCoordinator : public std::enable_shared_from_this<PinCoordinator> {
 public:
  static constexpr std::string_view logCategory = "engine";

  // What the shell hands in. The frozen-image and deck stores default to "frozen" and
  // "decks.json" beside the pin archive.
  struct Setup {
    EngineServices services;
    PinStore store;
    PinRuntimeFactory makeRuntime;
    EngineLog log;
    std::optional<FrozenSnapshotStore> frozenSnapshots;
    std::optional<DeckStore> deckStore;
    // Absent when the off-screen stage is unavailable: nothing is hidden then.
    std::shared_ptr<SourceHidingPort> hiding;
    // Absent when occlusion notifications cannot be switched off: no window keeps drawing then.
    std::shared_ptr<CoveredSourceKeeping> coveredSources;
  };

  static std::shared_ptr<PinCoordinator> make(runtime::Env& env, Setup setup);

  PinCoordinator(runtime::Env& env, Setup setup);
  PinCoordinator(const PinCoordinator&) = delete;
  PinCoordinator& operator=(const PinCoordinator&) = delete;
  // Cancels every task of the coordinator; runtimes still held are detached, not stopped
  // (shutdown() stops them).
  ~PinCoordinator();

  // --- Callbacks, set by the owner right after construction and the first archive read. ---
  std::function<void(const PinEvent&)> onEvent;
  std::function<void(const std::vector<PinSpec>&)> onSpecsChanged;
  std::function<void(const StoreError&)> onPersistError;
  std::function<void(const std::vector<PinDeck>&)> onDecksChanged;
  std::function<void(const HiddenSourcesSnapshot&)> onHiddenSourcesChanged;

  // --- Read accessors. ---
  // The pins in display order.
  std::vector<PinSpec> allSpecs() const;
  std::optional<PinSpec> spec(const PinID& id) const;
  // Some pin shows a capture and is not frozen.
  bool hasCapturePins() const;
  bool hasClickThroughPins() const;
  const FrozenSnapshotStore& frozenSnapshots() const { return frozenSnapshots_; }

  // The capability table pin operations are derived from; the shell installs its probed table.
  const std::function<CapabilityTable()>& pinCapabilities() const { return pinCapabilities_; }
  void setPinCapabilities(std::function<CapabilityTable()> capabilities) { pinCapabilities_ = std::move(capabilities); }
  const NewPinDefaults& newPinDefaults() const { return newPinDefaults_; }
  void setNewPinDefaults(NewPinDefaults defaults) { newPinDefaults_ = defaults; }

  // --- Pin lifecycle. ---
  // Adds the pin at the end of the order, or replaces the spec of the pin with its id.
  void registerSpec(PinSpec spec);
  // Makes a capture pin of a completed pick with its window's top-left corner at `origin`.
  PinSpec pin(PickResult pick, Point origin);
  // Edits the stored spec of a pin and saves; the running runtime is not told.
  void update(const PinID& id, const std::function<void(PinSpec&)>& edit);
  void close(const PinID& id);
  // Makes a capture pin search for its source window again.
  void relocate(const PinID& id);
  // Brings the pin's source window to the front.
  void bringSourceToFront(const PinID& id, std::optional<Rect> pinFrame, std::shared_ptr<WindowControl> control);
  // Once, at termination: writes pending archives and stops every runtime. Publishes nothing.
  runtime::Async<void> shutdown();

  // --- Live refresh: only the pins of one source window refresh live. ---
  void setRefresh(const PinID& id, RefreshMode mode);

  // --- Capture settings of running pins. ---
  void setChangeAlert(const PinID& id, ChangeAlert alert);
  void setFollowContent(const PinID& id, bool follows);
  // All pins hidden by the user: pins without a change alert stop capturing.
  void setCapturePaused(bool paused);
  // The pins whose panels are hidden; those without a change alert stop capturing.
  void setHiddenPins(std::unordered_set<PinID> pins);

  // --- Source hiding. ---
  const HiddenSourcesSnapshot& hiddenSources() const { return hiddenSources_; }
  void toggleAutoHideSource(const PinID& id);
  // Stores the pin's auto-hide flag (also when unchanged) and hands it to source hiding.
  void setAutoHideSource(const PinID& id, bool enabled);
  // The shell stores the preference before it calls.
  void setTakeOverSystemHiding(bool enabled);
  // Puts every hidden source back and stores the auto-hide flags source hiding turned off.
  runtime::Async<void> restoreAllHiddenSources();

  // --- Covered sources kept drawing. ---
  // The shell stores the preference "KeepCoveredSourcesDrawing" before it calls.
  void setKeepCoveredSourcesDrawing(bool enabled);

  // --- Web pins. ---
  // Makes a web pin of a browser pick with its window's top-left corner at `origin`; no runtime.
  PinSpec pinWeb(WebPickPayload payload, std::optional<std::string> browserBundleID,
                 std::optional<std::string> browserName, Point origin);
  // The browser session that came with the pick, handed out once.
  std::optional<WebSessionSnapshot> takePendingWebSession(const PinID& id);
  void toggleIsolateWebSession(const PinID& id);
  void setWebPreferDirectLoad(const PinID& id, bool value);
  void toggleWebDesktopScaledLayout(const PinID& id);
  void disableAllClickThrough();

  // --- Frozen pins: a still image instead of live content, kept across restarts. ---
  // Stores the image, then freezes the pin and stops what kept it live; the pin's new spec, or
  // nothing for an unknown pin. An image that cannot be stored changes nothing.
  Result<std::optional<PinSpec>, StoreError> freeze(const PinID& id, const PixelImage& image, Size contentSize,
                                                    Date at);
  // Ends the freeze; a capture pin captures again. The image stays while an archive write is owed.
  void unfreeze(const PinID& id);
  // Replaces a frozen pin's image and snapshot; nothing when the pin is unknown or not frozen.
  Result<std::optional<PinSpec>, StoreError> updateFrozenSnapshot(const PinID& id, const PixelImage& image,
                                                                  Size contentSize, Date at);
  std::optional<PixelImage> frozenImage(const PinID& id) const;
  // The stored PNG file's bytes as they are on disk.
  std::optional<std::vector<std::uint8_t>> frozenPNGData(const PinID& id) const;
  // Deletes the images of pins that are not frozen, now or in the archive, when every pin is known.
  void pruneOrphanFrozenSnapshots();
  // One fresh frame of a frozen capture pin's target, from a runtime of its own that lives only as
  // long as the call; the pin itself is not touched.
  runtime::Async<Result<CapturedFrame, FrozenRefreshError>> refreshFrozenCapture(PinID id, runtime::Duration timeout);

  // --- A web pin turned into a capture of its browser tab. ---
  // Asks the browser extension to move the pin's tab into a window of its own.
  using WebTabDetach = std::function<runtime::Async<WebTabDetachResult>(WebPinSpec)>;
  // Asks whether the pin's tab still shows the pinned page.
  using WebSourceConfirmation = std::function<runtime::Async<bool>(WebPinSpec)>;

  // How long the detached tab's window is looked for.
  runtime::Duration detachedWindowWait() const { return detachedWindowWait_; }
  // Detaches the web pin's tab, finds its new window and the picked element in it, and makes the
  // pin a capture of that window, keeping its id, title, look and deck. Every other outcome
  // leaves the pin as it was. `confirmSource` may be empty: the tab is then never asked again.
  runtime::Async<WebPinFallbackResult> fallbackWebPinToCapture(PinID id, WebTabDetach detach,
                                                               WebSourceConfirmation confirmSource);

  // --- Decks. ---
  static constexpr std::size_t maximumDeckNameLength = 40;  // user-perceived characters

  const std::vector<PinDeck>& allDecks() const { return decks_; }
  std::optional<PinDeck> deck(const PinDeckID& id) const;
  // The listed deck the pin's deckID names.
  std::optional<PinDeck> deck(const PinID& containing) const;
  // The pins naming the deck, in pin order; the deck need not be listed.
  std::vector<PinID> members(const PinDeckID& of) const;
  PinDeckID createDeck(const std::string& name, const std::vector<PinID>& pins);
  void joinDeck(const PinID& pin, const PinDeckID& id, const std::optional<std::string>& nameIfAnonymous);
  void leaveDeck(const PinID& pin);
  void dissolveDeck(const PinDeckID& id);
  void renameDeck(const PinDeckID& id, const std::string& name);
  void setDeckHotkey(const PinDeckID& id, std::optional<Hotkey> hotkey);
  void setDeckMode(const PinDeckID& id, DeckMode mode);
  // Between pinned and the collapsed mode the deck was last in (hidden when there was none).
  void toggleDeck(const PinDeckID& id);
  // Docks the pin's whole deck, giving the pin an anonymous deck first when it has none.
  std::optional<PinDeckID> dock(const PinID& pin, DockPlacement placement);
  // New window origins of several pins, saved once.
  void setOrigins(const std::unordered_map<PinID, Point>& origins);
  // Edits several specs and saves once when one changed.
  void updateMany(const std::vector<PinID>& ids, const std::function<void(PinSpec&)>& edit);

  // --- The pin archive. ---
  // Reads "pins.json" unless it was read already; the shell calls it right after make().
  void readSavedArchive();
  // Merges the saved pins with the pins made meanwhile and starts their runtimes.
  void restoreSaved();
  // The coordinator knows every stored pin: the archive is restored, nothing was preserved
  // undecoded and no pins may have been lost.
  bool knowsAllPins() const;
  // The web data stores that pins use; nothing while not every pin is known.
  std::optional<std::unordered_set<Uuid>> webDataStoresToKeep() const;
  bool mayHaveLostWebData() const;
  void markLostWebDataAccountedFor();

 private:
  friend struct PinCoordinatorTestProbe;

  // A running runtime with its token, the writing ends of its two event channels and their pumps.
  struct RuntimeHandle {
    std::shared_ptr<PinRuntimeControlling> runtime;
    int token = 0;
    runtime::Channel<PinEvent> events;  // states, notices and activity: every one, in order
    runtime::Channel<PinEvent> frames;  // only the newest unread frame
    std::array<runtime::TaskHandle, 2> pumps;
  };

  // Work of source hiding that callers may wait for: binding or unbinding a pin's source.
  struct HidingTask {
    runtime::TaskHandle handle;
    runtime::SharedResult<bool> finished;  // fulfilled when the work has ended
  };

  // A pin's binding to source hiding, made for one window under one runtime token.
  struct HidingBinding {
    std::uint32_t windowID = 0;
    int runtimeToken = 0;
    HidingTask task;
  };

  // One pin.
  struct PinSession {
    explicit PinSession(PinSpec pinSpec) : spec(std::move(pinSpec)) {}

    PinSpec spec;
    std::optional<RuntimeHandle> runtime;
    // The region of the last frame forwarded, in the source window's coordinates.
    std::optional<Rect> lastTargetRegion;
    std::optional<HidingBinding> hidingBinding;
    // The browser session of a web pick, until the pin's window takes it.
    std::optional<WebSessionSnapshot> pendingWebSession;
    std::unordered_map<std::uint64_t, runtime::TaskHandle> tasks;

    // Takes the runtime out of the session and ends its event delivery at once; the runtime
    // itself keeps running until someone stops it.
    std::shared_ptr<PinRuntimeControlling> detachRuntime();
    void cancelTasks();
  };

  // What is known of "pins.json".
  enum class ArchiveStage {
    read,        // read; savedPins wait for the restore to merge them
    notRead,     // no read attempted yet
    restored,    // the saved pins are merged; the sessions alone are the truth
    corrupted,   // not a JSON list; the store copied it aside and marked the loss
    unreadable,  // reading failed: it may hold pins nobody knows, so it is never written
  };

  // The pins that hold or ask for live refresh, oldest request first, and the pending settlement
  // that learns their windows before the rule is applied.
  struct LiveRefreshSelection {
    std::vector<PinID> order;
    std::optional<runtime::TaskHandle> settlement;
  };

  using TrackedWork = runtime::UniqueFunction<runtime::Async<void>()>;
  using WindowMap = std::unordered_map<PinID, std::uint32_t>;

  // Runtime sessions.
  void track(const PinID& id, TrackedWork work);
  void start(const PinID& id, CaptureSpec capture, std::optional<AppWindow> window,
             std::optional<ElementHandle> handle);
  static void stopDetached(runtime::Env& env, std::shared_ptr<PinRuntimeControlling> runtime);
  runtime::TaskHandle startPump(const PinID& id, int token, runtime::Channel<PinEvent> channel,
                                std::string_view label);
  void forwardEvent(const PinID& id, int token, const PinEvent& event);
  void handleSourceResolved(const PinID& id, const AppWindow& window, int token);
  void attachWebLocator(const PinID& id, ElementHandle handle, AppWindow window);
  bool isCurrentRuntime(const PinID& id, int token) const;
  bool capturePausedFor(const PinID& id, const ChangeAlert& alert) const;

  // Source hiding: binds the pin's resolved window; the binding work, when some was started or
  // is still the current one.
  std::optional<HidingTask> bindSource(const PinID& id, const AppWindow& window);
  // Ends the pin's source binding; the work that undoes the hiding side, when there is some.
  std::optional<HidingTask> unbindSource(const PinID& id);
  std::optional<HidingTask> unbindSource(const PinID& id, std::optional<HidingBinding> binding);
  HidingTask startHidingTask(std::string_view label, runtime::UniqueFunction<runtime::Async<void>()> work);
  bool allowsAutoHide(const PinSpec& spec) const;
  // The pin still runs `runtime` (not stopped, not replaced).
  bool runs(const PinID& id, const PinRuntimeControlling* runtime) const;
  // A change of the pin's auto-hide flag to `enabled` is still the latest one for `runtime`.
  bool stillWantsAutoHide(const PinID& id, const PinRuntimeControlling* runtime, bool enabled) const;
  // The pin's binding still names `windowID` for the runtime with `token`.
  bool stillBound(const PinID& id, int token, std::uint32_t windowID) const;
  void observeHiddenSources();
  void receiveHiddenSources(const HiddenSourcesSnapshot& snapshot);
  void handleHidingForward(const PinEvent& event, const PinID& id);
  void reportSourceHidden(const PinID& id, const RuntimeHandle& runtime);
  void expandSourceInPlace(const PinID& id, Rect pinFrame, std::shared_ptr<WindowControl> fallbackControl);

  // Covered sources.
  void bindCoveredSource(const PinID& id, const AppWindow& window);
  std::function<bool(std::uint32_t)> keepsDrawingOffscreen() const;

  // The web pin's fallback to a capture of its tab.
  struct LocatedWebTarget {
    TargetSpec target;
    std::optional<ElementHandle> handle;
  };
  runtime::Async<std::vector<AppWindow>> browserWindows(WebPinSpec spec);
  runtime::Async<std::optional<AppWindow>> detachedWindow(WebPinSpec spec, Rect frame,
                                                          std::unordered_set<std::uint32_t> excluding);
  runtime::Async<std::optional<LocatedWebTarget>> locateWebCaptureTarget(WebPinSpec spec, AppWindow window,
                                                                        double pageZoom,
                                                                        std::optional<Rect> anchorViewportRect);
  WebPinFallbackResult commitWebCapture(const PinID& id, const WebPinSpec& replacing, const TargetSpec& target,
                                        const AppWindow& window, std::optional<ElementHandle> handle);
  runtime::Async<void> releaseLookup(std::optional<ElementHandle> handle);
  bool stillShows(const PinID& id, const WebPinSpec& web) const;

  // Frozen pins.
  void stopAfterFreeze(std::shared_ptr<PinRuntimeControlling> runtime, std::optional<HidingTask> unbinding);

  // Live refresh.
  bool allowsLiveRefresh(const PinID& id) const;
  std::vector<PinID> liveRefreshCandidates() const;
  void restartCapture(const PinID& id);
  void cancelLiveRefreshSettlement();
  void settleLiveRefresh(std::vector<PinID> candidates);
  void applyLiveSelection(const std::vector<PinID>& candidates, const WindowMap& windows);
  void arbitrateRestoredLiveRefresh();
  void reconcileLiveRefreshAfterSourceResolved(const PinID& id);

  // Capture settings.
  void applyCapturePause(const std::unordered_set<PinID>& ids);
  void apply(const CaptureRefinement& refinement, const PinID& id, int token);

  // Web pins: edits of a web pin's content through update().
  void updateWeb(const PinID& id, const std::function<void(WebPinSpec&)>& edit);

  // Decks.
  void loadDecksIfNeeded();
  bool writeDecks();
  void scheduleDecksRetry();
  void deckSaveStep();
  void assign(const std::vector<PinID>& pins, const PinDeckID& to);
  void pruneEmptyDecks(std::optional<std::unordered_set<PinDeckID>> candidates);
  PinDeck* listedDeck(const PinDeckID& id);

  // The pin archive.
  void saveStep();
  void prepareArchiveForWrite();
  bool writeArchive(const std::vector<PinSpec>& specs);
  void schedulePersistRetry();
  void mergeSavedPins(std::vector<PinSpec> saved);
  static std::unordered_set<Uuid> webStores(const std::vector<PinSpec>& specs);
  static std::unordered_set<PinID> frozenPins(const std::vector<PinSpec>& specs);
  void logError(std::string_view message) const;

  PinSession* session(const PinID& id);
  const PinSession* session(const PinID& id) const;
  Date now() const;

  runtime::Env& env_;
  EngineServices services_;
  std::function<CapabilityTable()> pinCapabilities_;
  PinStore store_;
  FrozenSnapshotStore frozenSnapshots_;
  PinRuntimeFactory makeRuntime_;
  EngineLog log_;

  std::unordered_map<PinID, PinSession> sessions_;
  std::vector<PinID> order_;
  int nextToken_ = 0;
  std::uint64_t nextTaskKey_ = 0;

  ArchiveStage archive_ = ArchiveStage::notRead;
  std::vector<PinSpec> savedPins_;  // the archive's pins while `read`
  bool restoreRequested_ = false;
  std::unordered_set<Uuid> committedWebStores_;
  std::unordered_set<PinID> committedFrozenPins_;
  bool hasWrittenArchive_ = false;
  bool archiveWritePending_ = false;
  RetryingWriter archiveRetries_;

  LiveRefreshSelection liveRefresh_;

  bool capturePaused_ = false;
  std::unordered_set<PinID> hiddenPins_;

  std::vector<PinDeck> decks_;
  DeckStore deckStore_;
  bool decksLoaded_ = false;
  bool decksWritePending_ = false;
  RetryingWriter deckRetries_;
  NewPinDefaults newPinDefaults_;

  runtime::Duration detachedWindowWait_ = std::chrono::seconds(2);

  std::shared_ptr<SourceHidingPort> hiding_;
  std::shared_ptr<CoveredSourceKeeping> coveredSources_;
  HiddenSourcesSnapshot hiddenSources_;
  std::optional<runtime::TaskHandle> hiddenSourcesReader_;
  std::optional<runtime::Channel<HiddenSourcesSnapshot>> hiddenSourcesStream_;
};

}  // namespace zelvora
