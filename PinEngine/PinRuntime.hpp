// PinRuntime: keeps one live capture pin alive. It finds the pin's source window, runs a capture
// session of the part of the window that the pin shows, crops every frame to the target, watches
// for change and settle, and reports states, frames, notices and activity through its callbacks;
// when the source goes away it starts over.
//
// An actor: every field lives on its own serial executor, and its loops are tasks there. It is
// re-entrant at every await, so each continuation rechecks the generation counters. The public
// operations may be awaited from any task; they run on the runtime's executor. Create it with
// make(); the loops hold it only weakly while they wait, and the owner ends it with stop().
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "PinCore/AppWindow.hpp"
#include "PinCore/CaptureSpec.hpp"
#include "PinCore/ElementHandle.hpp"
#include "PinCore/EngineServices.hpp"
#include "PinCore/PinEvent.hpp"
#include "PinCore/PinID.hpp"
#include "PinCore/SourceVisibility.hpp"
#include "PinEngine/CaptureRefinement.hpp"
#include "PinEngine/ChangeWatcher.hpp"
#include "PinEngine/PinRuntimeControlling.hpp"
#include "Platform/Geometry/Rect.hpp"
#include "Platform/Runtime/Actor.hpp"
#include "Platform/Runtime/Env.hpp"
#include "Platform/Runtime/Task.hpp"

namespace zelvora {

class PinRuntime final : public PinRuntimeControlling, public std::enable_shared_from_this<PinRuntime> {
 public:
  // Every event of the pin, in order; called on the runtime's executor and must return quickly.
  using OnEvent = std::function<void(PinEvent)>;
  // Changes the runtime made to its own target; called on the runtime's executor.
  using OnRefine = std::function<void(CaptureRefinement)>;
  // Each window that a binding attempt resolves; called on the main actor, and the attempt waits.
  using OnSourceResolved = std::function<void(AppWindow)>;
  // Whether that window keeps drawing while on another Space or covered; called on the runtime's
  // executor.
  using KeepsDrawingOffscreen = std::function<bool(std::uint32_t windowID)>;

  // An idle runtime: starts nothing and emits nothing until start(). `window` and `handle` are
  // what is already known of the source (the handle is the runtime's to release from now on).
  static std::shared_ptr<PinRuntime> make(runtime::Env& env, PinID id, CaptureSpec capture, EngineServices services,
                                          std::optional<AppWindow> window, std::optional<ElementHandle> handle,
                                          bool paused, KeepsDrawingOffscreen keepsDrawingOffscreen, OnEvent onEvent,
                                          OnRefine onRefine, OnSourceResolved onSourceResolved);
  static std::shared_ptr<PinRuntime> make(runtime::Env& env, PinRuntimeSetup setup);
  // What the coordinator makes its runtimes with.
  static PinRuntimeFactory factory(runtime::Env& env);
  ~PinRuntime() override;

  PinRuntime(const PinRuntime&) = delete;
  PinRuntime& operator=(const PinRuntime&) = delete;

  // Publishes the current state and, unless paused, begins binding; nothing once stopped.
  runtime::Async<void> start() override;
  // Ends binding, the session and every loop, and gives back the element handle; after it
  // returns the runtime emits nothing and never starts again. Publishes no state.
  runtime::Async<void> stop() override;
  // Pausing ends binding and the session; resuming binds again unless a stream or a binding loop
  // exists. Neither publishes a state.
  runtime::Async<void> setPaused(bool paused) override;
  // Replaces the target; the next binding attempt, following pass or relocation reads it.
  runtime::Async<void> updateTarget(TargetSpec target) override;
  runtime::Async<void> updateAlert(ChangeAlert alert) override;
  // The source window as last resolved or refreshed.
  runtime::Async<std::optional<AppWindow>> sourceWindow() override;

  const runtime::Executor& executor() const { return actor_.executor(); }

 private:
  using Generation = std::int64_t;

  // The result of one binding attempt: bound, or the state to show until the next attempt.
  struct BindOutcome {
    std::optional<PinState> failure;

    static BindOutcome bound() { return {std::nullopt}; }
    static BindOutcome failed(PinState state) { return {state}; }
  };

  // The loops of the running capture session.
  struct SessionTasks {
    runtime::TaskHandle frameLoop;
    runtime::TaskHandle visibilityLoop;
    runtime::TaskHandle pollLoop;

    void cancelAll();
  };

  PinRuntime(runtime::Env& env, PinID id, CaptureSpec capture, EngineServices services, std::optional<AppWindow> window,
             std::optional<ElementHandle> handle, bool paused, KeepsDrawingOffscreen keepsDrawingOffscreen,
             OnEvent onEvent, OnRefine onRefine, OnSourceResolved onSourceResolved);

  // The coroutines below name every awaited result before testing it: g++ 12 resumed a finished
  // coroutine that tested co_await directly in a condition (see docs/runtime.md).

  // --- Lifecycle (PinRuntime.cpp), on the runtime's executor. ---
  void startOnActor();
  runtime::Async<void> stopOnActor();
  runtime::Async<void> setPausedOnActor(bool paused);
  void publish();
  void startBinding();
  runtime::Async<void> endSession();
  // The session (generation, stream) is still the running one and the calling task goes on.
  runtime::Async<bool> isSessionCurrent(Generation session, CaptureStreamRef stream);
  bool isSessionRunning(Generation session, const CaptureStreamRef& stream) const;
  runtime::Async<void> releaseHandle(ElementHandle handle);
  void emit(PinEvent event) const;

  // --- Binding (PinRuntimeBinding.cpp). ---
  static runtime::Async<void> bindLoop(std::weak_ptr<PinRuntime> weak, runtime::Env* env, Generation generation);
  runtime::Async<BindOutcome> bind(Generation generation);
  runtime::Async<bool> isAttemptCurrent(Generation generation);
  runtime::Async<std::optional<AppWindow>> resolveWindow();
  runtime::Async<void> tellSourceResolved(AppWindow window);
  runtime::Async<void> dropWindowSizedAnchor(Size windowSize);
  // The followed element's frame (screen points) for a binding attempt: the frame, or the
  // outcome that ends the attempt.
  struct ElementFrameLookup {
    std::optional<Rect> frame;
    BindOutcome outcome = BindOutcome::failed(PinState::sourceLost);
  };
  runtime::Async<ElementFrameLookup> elementFrameForBinding(ElementFingerprint fingerprint, AppWindow window,
                                                            Generation generation);
  Rect captureRegion(const Rect& target, const Size& windowSize) const;
  void beginSession(CaptureStreamRef stream, const Rect& region, const Rect& target);

  // --- Frames and visibility (PinRuntimeFrames.cpp). ---
  static runtime::Async<void> frameLoop(std::weak_ptr<PinRuntime> weak, Generation session, CaptureStreamRef stream);
  static runtime::Async<void> visibilityLoop(std::weak_ptr<PinRuntime> weak, Generation session,
                                             CaptureStreamRef stream);
  void takeFrame(const CapturedFrame& frame, Generation session, const CaptureStreamRef& stream);
  runtime::Async<void> frameStreamEnded(Generation session, CaptureStreamRef stream);
  void takeVisibility(SourceVisibility visibility);
  void show(const CapturedFrame& frame, bool force);

  // --- Change and settle alerts (PinRuntimeAlerts.cpp). ---
  void updateAlertOnActor(ChangeAlert alert);
  void syncSettleAlertTask();
  void noteChange();
  void changeStep(const CapturedFrame& frame);
  static runtime::Async<void> alertLoop(std::weak_ptr<PinRuntime> weak, runtime::Env* env, Generation loop);
  void fireSettleAlertIfDue();

  // --- Following an element or the window (PinRuntimeFollowing.cpp). ---
  static runtime::Async<void> pollLoop(std::weak_ptr<PinRuntime> weak, runtime::Env* env, Generation session,
                                       CaptureStreamRef stream);
  runtime::Async<void> refreshTargetPosition(Generation session, CaptureStreamRef stream);
  runtime::Async<void> followWindowSize(AppWindow window, Generation session, CaptureStreamRef stream);
  runtime::Async<void> follow(ElementFingerprint fingerprint, AppWindow window, Generation session,
                              CaptureStreamRef stream);
  // Seeks a lost element again (at most every 2 s while lost); its frame when found.
  runtime::Async<std::optional<Rect>> searchElement(ElementFingerprint fingerprint, AppWindow window,
                                                    Generation session, CaptureStreamRef stream);

  // --- Text anchors (PinRuntimeTextAnchors.cpp). ---
  // True when the frame's handling ends here (a recognition is in flight or starts with it).
  bool textAnchorStep(const CapturedFrame& frame, Generation session, const CaptureStreamRef& stream);
  void pickAnchorIfNeeded(const CapturedFrame& frame, Generation session, const CaptureStreamRef& stream);
  static runtime::Async<void> pickAnchor(std::weak_ptr<PinRuntime> weak, Rect region, CapturedFrame frame,
                                         std::shared_ptr<TextRecognizing> recognizer, Generation session,
                                         CaptureStreamRef stream);
  runtime::Async<void> takePick(Rect region, std::vector<RecognizedText> texts, Generation session,
                                CaptureStreamRef stream);
  void startRelocation(const TextAnchor& anchor, const CapturedFrame& frame,
                       const std::shared_ptr<TextRecognizing>& recognizer, Generation session,
                       const CaptureStreamRef& stream);
  static runtime::Async<void> relocateAnchor(std::weak_ptr<PinRuntime> weak, TextAnchor anchor, Rect last,
                                             CapturedFrame frame, std::shared_ptr<TextRecognizing> recognizer,
                                             Generation session, CaptureStreamRef stream);
  // True when a catch-up relocation took over.
  runtime::Async<bool> takeRelocation(TextAnchor anchor, Rect last, CapturedFrame frame,
                                      std::vector<RecognizedText> texts, Generation session, CaptureStreamRef stream);
  void placeTargetAtAnchor(const TextAnchor& anchor, const Rect& last, const CapturedFrame& frame,
                           const std::vector<RecognizedText>& texts);
  runtime::Async<void> refreshWindowGeometry(AppWindow window, Generation session, CaptureStreamRef stream);

  runtime::Env& env_;
  runtime::Actor actor_;

  // Fields in the order of the pin runtime's description.
  PinID id_;
  TargetSpec target_;
  SourceIdentity source_;
  RefreshMode refresh_;
  bool followsContent_;
  EngineServices services_;
  OnEvent onEvent_;
  OnRefine onRefine_;
  OnSourceResolved onSourceResolved_;
  KeepsDrawingOffscreen keepsDrawingOffscreen_;
  std::optional<AppWindow> window_;
  std::optional<ElementHandle> handle_;
  CaptureStreamRef stream_;
  Rect capturedRegion_;
  std::optional<Rect> currentTarget_;
  runtime::Instant lastFindAttempt_;
  SourceVisibility sourceVisibility_ = SourceVisibility::visible;
  PinState trackingState_ = PinState::binding;
  std::optional<PinState> publishedState_;
  runtime::TaskHandle bindTask_;
  Generation bindGeneration_ = 0;
  Generation sessionGeneration_ = 0;
  SessionTasks sessionTasks_;
  runtime::TaskHandle settleAlertTask_;
  bool isStopped_ = false;
  bool isPaused_;
  std::optional<CapturedFrame> latestFrame_;
  bool hasReceivedFrame_ = false;
  std::optional<Rect> shownTarget_;
  ChangeWatcher watcher_;
  std::optional<Rect> anchorRect_;
  std::optional<Generation> recognizingGeneration_;
  runtime::TaskHandle recognitionTask_;
  bool anchorDirtyWhileRecognizing_ = false;
  std::optional<std::vector<std::string>> targetTexts_;
  runtime::Instant lastRecognition_;
  bool anchorPickAttempted_ = false;
  runtime::Instant lastFrameAt_;
  std::optional<Generation> followingGeneration_;

  // Numbers settle loops, so that a loop whose cancellation is still on its way checks nothing.
  Generation settleLoopGeneration_ = 0;
};

}  // namespace zelvora
