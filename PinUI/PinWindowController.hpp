// PinWindowController: the hub of one shown pin. It owns the pin's panel with its content view (the
// capture content view, or a web pin's view), the hover toolbar, the status badge and the
// click-through badge; the application feeds it the pin's spec and engine events, and it reports
// the user's intents through its PinWindowDelegate. Every callback it hands out holds it weakly.
// Main actor only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "PinCore/CapturedFrame.hpp"
#include "PinCore/ChangeWatching.hpp"
#include "PinCore/PinEvent.hpp"
#include "PinCore/PinSpec.hpp"
#include "PinCore/WebCardAutoSleepPolicy.hpp"
#include "PinCore/PointerEvent.hpp"
#include "PinCore/WebMirrorMessages.hpp"
#include "PinCore/WebSessionSnapshot.hpp"
#include "PinUI/ClickThroughBadgeView.hpp"
#include "PinUI/ClickThroughPeekState.hpp"
#include "PinUI/DeckPinWindow.hpp"
#include "PinUI/FrozenTimeFormat.hpp"
#include "PinUI/L10n.hpp"
#include "PinUI/PinContentView.hpp"
#include "PinUI/PinStatusBadge.hpp"
#include "PinUI/PinToolbar.hpp"
#include "PinUI/PinUIRuntime.hpp"
#include "PinUI/PinWindowDelegate.hpp"
#include "PinUI/StaticImageCoverView.hpp"
#include "PinUI/StatusIndicator.hpp"
#include "PinUI/UndoCloseToast.hpp"
#include "PinUI/WebPinContent.hpp"
#include "PinUI/ZoomGeometry.hpp"
#include "Platform/UI/Model/Registration.hpp"
#include "Platform/UI/Model/UiContext.hpp"

namespace zelvora {

class PinWindowController final : public DeckPinWindow, public std::enable_shared_from_this<PinWindowController> {
  struct MadeByMake {};

 public:
  // The content size of a capture pin until its first frame arrives.
  static constexpr Size initialContentSize{240, 120};

  // What the controller needs of the application; everything here outlives the controller.
  struct Services {
    ui::UiContext& ui;
    L10n& l10n;
    PinUIRuntime& runtime;
    const FrozenTimeFormat& times;
  };

  // Opens the pin's panel at the spec's origin, ordered front, with its content installed.
  static std::shared_ptr<PinWindowController> make(Services services, PinSpec spec,
                                                   std::weak_ptr<PinWindowDelegate> delegate,
                                                   std::optional<WebSessionSnapshot> initialWebSession,
                                                   ImageRef initialFrozenImage);
  PinWindowController(Services services, PinSpec spec, std::weak_ptr<PinWindowDelegate> delegate,
                      ImageRef initialFrozenImage, MadeByMake);
  ~PinWindowController() override;
  PinWindowController(const PinWindowController&) = delete;
  PinWindowController& operator=(const PinWindowController&) = delete;

  // --- Spec and lifetime ---
  void apply(PinSpec spec);
  // The pin is gone: observers and pending work are dropped, the content is torn down and every
  // window of the pin is ordered out. Nothing runs after it.
  void close();

  // --- Engine feed ---
  void update(PinState state);
  void show(const CapturedFrame& frame);
  void show(PinNotice notice);
  void show(const PinActivity& activity);
  // A transient message; only a capture content view shows the indicator's dot.
  void showMessage(const std::string& message, std::optional<StatusIndicator> indicator);

  // --- Freezing ---
  const ImageRef& currentFrozenImage() const { return frozenImage_; }
  void showFrozenImage(ImageRef image);
  void setRefreshingFrozen(bool refreshing);
  // The still and the logical size (points at zoom 1) with which the pin is to be frozen; the
  // completion may run at once.
  void captureFreezeSnapshot(std::function<void(ImageRef, Size)> completion);

  // --- Web pins: nothing, or the neutral answer, without a web-pin view ---
  void makeWebThumbnail(int maxPixelLongSide, std::function<void(ImageRef)> completion);
  void reloadWeb();
  void applyMirror(const WebMirrorEvent& event);
  WebSessionApplyResult applyWebSession(const WebSessionSnapshot& snapshot);
  // Opens a web pin's page in its browser, or with the desktop's default handler.
  void openWebPinInBrowser();

  // --- Queries ---
  const PinID& id() const { return id_; }
  const PinSpec& spec() const { return spec_; }
  const std::shared_ptr<ui::Window>& panel() const { return panel_; }
  const std::shared_ptr<PinToolbar>& toolbar() const { return toolbar_; }
  const PinStatusBadge& badge() const { return badge_; }
  const std::shared_ptr<ClickThroughBadgeView>& clickThroughBadge() const { return clickThroughBadge_; }
  const ClickThroughPeekState& clickThroughState() const { return clickThroughState_; }
  const std::shared_ptr<PinContentHost>& content() const { return content_; }
  // The content as the capture content view or as a web pin's view; null when it is the other.
  std::shared_ptr<PinContentView> captureContent() const;
  std::shared_ptr<WebPinContent> webContent() const;
  Size contentSize() const { return contentSize_; }
  PinState lastLiveState() const { return lastLiveState_; }
  const std::optional<ZoomGeometry::Session>& zoomSession() const { return zoomSession_; }
  bool isPendingClose() const { return pendingClose_.has_value(); }
  // The toast of the close that can still be undone; null when none is pending.
  std::shared_ptr<UndoCloseToast> undoCloseToast() const { return pendingClose_ ? pendingClose_->toast : nullptr; }
  // The close was sent; the pin stays hidden until the application closes it.
  bool isClosing() const { return isClosing_; }
  std::uint64_t windowNumber() const { return panel_->windowNumber(); }
  bool isMeantToBeVisible() const { return isUserVisible_; }
  bool isSuppressedForExpansion() const { return isSuppressedForExpansion_; }
  // A deck slide runs.
  bool isSliding() const { return isSliding_; }
  // The panel became key because the pointer entered a web pin.
  bool isKeyFromHover() const { return isKeyFromHover_; }
  bool isToolbarSuppressedByGesture() const { return isToolbarSuppressedByGesture_; }

  // --- Visibility ---
  // Hides the pin while another web pin is expanded; it shows again once this is cleared and the
  // pin is meant to be visible.
  void setSuppressedForExpansion(bool suppressed);
  // Screen captures leave the pin and its status badge out; otherwise they may read them.
  bool isHiddenFromScreenshots() const;
  void setHiddenFromScreenshots(bool hidden);

  // --- DeckPinWindow ---
  bool isUserVisible() const override { return isUserVisible_; }
  bool isShownOnScreen() const override;
  bool isInteracting() const override;
  void setVisible(bool visible) override;
  void present(std::optional<Point> topLeft) override;
  void slideIn(DockEdge edge) override;
  void slideOut(DockEdge edge) override;
  void move(Point topLeft) override;
  void bringToFront() override;
  std::optional<Point> presentedTopLeft() const override { return presentedTopLeft_; }
  Rect frame() const override { return panel_->frame(); }
  Rect pinnedFrame() const override;

  // Fades the pin out behind the undo toast; the close is sent when the toast's time runs out,
  // unless undone first.
  void beginPendingClose();
  // Brings a pin whose close is pending back at its opacity level; nothing is sent.
  void undoPendingClose();

  // --- Sleep of hidden web pins ---
  // Whether and after how long a hidden web pin gives up its page for a still of it.
  const WebCardAutoSleepPolicy& autoSleepPolicy() const { return autoSleepPolicy_; }
  void setAutoSleepPolicy(WebCardAutoSleepPolicy policy);
  enum class WebSleepPhase { awake, sleeping, waking };
  WebSleepPhase webSleepPhase() const { return webSleepState_.phase; }

  // Keeps the panel on a usable screen after the screens changed, without touching the stored
  // origin: the pin goes back there once its screen returns.
  void reconcileScreenPlacement();

  // --- Pinches caught by the application's interceptor ---
  // The panel is on screen and takes the mouse; only such a pin is handed intercepted pinches.
  bool acceptsPointerGestures() const;
  void handleInterceptedMagnify(double magnification, GesturePhase phase);

 private:
  void start(std::optional<WebSessionSnapshot> initialWebSession);
  void installContent(std::optional<WebSessionSnapshot> initialWebSession);
  void installWebContent(const WebPinSpec& web, std::optional<WebSessionSnapshot> initialWebSession);
  void installCaptureContent();
  // The web page's view reports a state: the accessories, the delegate and a waking cover hear it.
  void webStateChanged(PinState state);
  void wireHost(PinContentHost& host);
  void showFrozenStill(PinContentView& view);
  void applyCaptureContent(PinContentView& view);
  PinOperations operations() const;
  std::shared_ptr<ui::Menu> makeCardMenu(bool includesClose);
  void handleToolbarAction(const PinAction& action);
  void send(const PinAction& action);
  void updateStateAccessories(PinState state);
  void showFrozenLook();
  void showLiveLook();
  void observe();
  void dropObservers();
  // The window's rules, each group in a file of its own; the plain forms in PinWindowPresence.cpp
  // stand in until a group gets its full form.
  // Visibility and slides.
  bool isShownByRule() const;
  void refreshVisibility();
  // Replaces any running animation of the panel and sets its frame and alpha at once.
  void settlePanel(const Rect& frame, double alpha);
  // The frame the panel rests at: its size at the presented point, else at the stored origin.
  Rect homeFrame() const;
  double slideTravel(DockEdge edge) const;
  void detachBadge();
  void finishSlideNow();
  // Accessories, hover and click-through.
  void placeAccessories();
  void hoverChanged(bool hovering);
  void showToolbarNow();
  void hideToolbarNow();
  void scheduleToolbarShow();
  void scheduleToolbarHide();
  void hideToolbarAfterGrace();
  void focusWebCardOnHover();
  bool isMouseOverPinOrToolbar() const;
  bool keepsHover(Point location) const;
  void syncClickThroughEffect(bool justEnabled);
  void handleClickThroughSample(const ClickThroughSample& sample);
  void applyClickThroughState();
  void suppressToolbarForGesture();
  void endToolbarGestureSuppression();
  void syncClickThroughMonitor();
  // Dragging, sizing and placement; `anchor` is the point an interactive zoom scales about.
  Point drag(Point proposedOrigin, bool snap);
  Point snappedDragOrigin(Point origin, bool snap);
  void dragEnded();
  // The origin to store now that the panel's top-left is `topLeft`. A pin the deck shows at a place
  // of its own keeps its home: the stored origin moves by the panel's offset, and the presented
  // point follows the panel.
  Point originAfterMoveTo(Point topLeft);
  void resize(std::optional<Point> anchor = std::nullopt);
  void expandedChanged(bool expanded);
  void webContentSizeChanged(Size size);
  void setPanelFrame(const Rect& frame);
  // The visible frame of the panel's screen, else of the primary screen.
  std::optional<Rect> fallbackScreen() const;
  // Interactive zoom.
  void handleZoomInput(const PinZoomInput& input);
  void applyInteractiveZoomDelta(double delta, Point anchor);
  void scheduleZoomCommit();
  void finishInteractiveZoomAndCommit();
  void cancelPendingZoom();
  // A session runs or its commit is pending.
  bool isZooming() const { return zoomSession_.has_value() || zoomCommitWork_.isPending(); }
  void logDiagnostic(const std::string& message);
  // The sleep of hidden web pins.
  void handleDidHideForAutoSleep();
  void handleDidShowForAutoSleep();
  bool canSleep() const;
  // Shown as far as sleeping goes: a pin whose close is pending counts as hidden.
  bool isShownForAutoSleep() const;
  void scheduleAutoSleepTimer();
  void triggerAutoSleep();
  void finishAutoSleep(ImageRef snapshot, Size logicalSize);
  void enterWebSleep(ImageRef image, Size logicalSize);
  void rescheduleAutoSleepIfNeeded();
  // The timer and the hide snapshot are dropped.
  void cancelAutoSleep();
  // Back to awake (a waking cover removed), the timer and the hide snapshot dropped.
  void resetWebSleep();
  // A settled state of the new page lifts a waking pin's cover.
  void endWakingIfSettled(PinState state);
  // Closing with undo.
  void expirePendingClose();
  // Hides the pending close's toast with its fade and forgets the pending close.
  void dismissPendingClose();

  // The visible frames a placement may use: the delegate's usable screens, or every screen.
  std::vector<Rect> screenVisibleFrames() const;
  // The frames of the other pins, which the toolbar and snapping avoid.
  std::vector<Rect> obstacles() const;
  // The panel's alpha at rest: the spec's opacity level.
  double restAlpha() const;
  Point currentTopLeft() const;
  std::shared_ptr<PinWindowDelegate> delegate() const { return delegate_.lock(); }

  ui::UiContext& ui_;
  L10n& l10n_;
  PinUIRuntime& runtime_;
  const FrozenTimeFormat& times_;
  PinID id_;
  std::weak_ptr<PinWindowDelegate> delegate_;
  std::shared_ptr<ui::Window> panel_;
  std::shared_ptr<PinToolbar> toolbar_;
  PinStatusBadge badge_;
  std::shared_ptr<ClickThroughBadgeView> clickThroughBadge_;
  ClickThroughPeekState clickThroughState_;
  std::shared_ptr<PinContentHost> content_;
  PinSpec spec_;
  ImageRef frozenImage_;
  PinState lastLiveState_ = PinState::binding;
  Size contentSize_ = initialContentSize;
  std::optional<ZoomGeometry::Session> zoomSession_;
  ui::ScheduledWork zoomCommitWork_;
  // Tells the state a new web view reached while it was made, on the next turn.
  ui::ScheduledWork webStateReachedWhileMade_;
  bool hasUncommittedZoomChange_ = false;
  // A web pin's content size that arrived during a zoom; it takes effect at the commit.
  std::optional<Size> pendingContentSizeDuringZoom_;
  // The sleep of a web pin: awake; sleeping on `image` at `contentSize` without a web view; or
  // waking, a new web view loading under `cover`.
  struct WebSleepState {
    WebSleepPhase phase = WebSleepPhase::awake;
    ImageRef image;
    Size contentSize;
    std::shared_ptr<StaticImageCoverView> cover;
  };
  WebCardAutoSleepPolicy autoSleepPolicy_ = WebCardAutoSleepPolicy::defaultPolicy();
  WebSleepState webSleepState_;
  ui::ScheduledWork autoSleepWork_;
  ImageRef hideSnapshotFallback_;
  // A close that can still be undone: its toast, the expiry and the order-out after the fade.
  struct PendingClose {
    std::shared_ptr<UndoCloseToast> toast;
    ui::ScheduledWork work;
    ui::ScheduledWork fadeOut;
  };
  std::optional<PendingClose> pendingClose_;
  // A toast fading out after an undo or the expiry; its window would leave at once if dropped.
  std::shared_ptr<UndoCloseToast> leavingToast_;
  bool isUserVisible_ = true;
  bool isSuppressedForExpansion_ = false;
  bool isClosing_ = false;
  bool isClosed_ = false;
  bool movedSinceMouseDown_ = false;
  std::optional<Point> dragStartTopLeft_;
  // The panel stands away from its stored origin so that it stays on a usable screen.
  bool isRescuedToVisibleScreen_ = false;
  std::optional<Point> originBeforeExpand_;
  std::optional<Point> originBeforeVerification_;
  std::optional<Point> presentedTopLeft_;
  ui::Registration screenObserver_;
  LanguageObservation languageObserver_;
  // Deck slides: a slide's end acts only while the generation is still its own.
  std::uint64_t slideGeneration_ = 0;
  bool isSliding_ = false;
  ui::ScheduledWork slideCompletion_;
  // The hover toolbar's pending show and hide, and what holds it back.
  ui::ScheduledWork showToolbarWork_;
  ui::ScheduledWork hideToolbarWork_;
  bool isKeyFromHover_ = false;
  bool isToolbarSuppressedByGesture_ = false;
};

}  // namespace zelvora
