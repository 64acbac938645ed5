// WebPinContentView: the content of one web pin's window. It loads the pinned page in a web view
// on the pin's persistent data store, through the application's shared load queue, seeds it with
// the browser's session, injects the tracker that finds the chosen element, and shows only that
// element by placing the whole page inside a clipping container. It reports the pin's state to its
// window and keeps the status capsule, notices and the drag strip. Every deferred step (ticket
// start, load task, navigation event, notice, relocate) holds the view weakly and checks the web
// view's generation before it acts. Made in code only. Main actor only.
#pragma once

#include <cstdint>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "PinCore/PinID.hpp"
#include "PinCore/WebPinSpec.hpp"
#include "PinUI/DragStripView.hpp"
#include "PinUI/L10n.hpp"
#include "PinUI/PendingWebSession.hpp"
#include "PinUI/PinUIRuntime.hpp"
#include "PinUI/StatusCapsule.hpp"
#include "PinUI/WebMirrorStateMachine.hpp"
#include "PinUI/WebPinContent.hpp"
#include "PinUI/WebPinGestureController.hpp"
#include "PinUI/WebPopup.hpp"
#include "PinUI/WebRecoveryPolicy.hpp"
#include "PinUI/WebScripts.hpp"
#include "PinUI/WebVerification.hpp"
#include "PinUI/ZoomHUDView.hpp"
#include "Platform/Runtime/Task.hpp"
#include "Platform/UI/Web/SetCookieParser.hpp"
#include "Platform/UI/Web/WebStores.hpp"
#include "Platform/UI/Web/WebView.hpp"

namespace zelvora {

// What every web pin view of the application shares; all of it outlives the views.
struct WebPinViewServices {
  ui::UiContext& ui;
  const L10n& l10n;
  ui::WebEngine& engine;
  WebScripts& scripts;
  const ui::SetCookieParser& cookieParser;
  // False when the DOM mirror is switched off ("PIN_MIRROR" is "0"): pins then load directly.
  bool mirrorEnabled = true;
  // Makes the window of a page's pop-up in an expanded pin; empty: no pop-up opens.
  WebPopupFactory makePopup;

  // The mirror switch from the value of "PIN_MIRROR" (none when unset): off only for exactly "0".
  static bool mirrorEnabledBy(const char* pinMirror) { return !pinMirror || std::string_view(pinMirror) != "0"; }
};

class WebPinContentView final : public WebPinContent {
  struct MadeByMake {};

 public:
  // How long a notice stays, counted from the latest one.
  static constexpr runtime::Duration noticeDuration = std::chrono::seconds(6);
  static constexpr std::chrono::milliseconds requestTimeout{60'000};
  // The smallest element the tracker's report is taken as, and the smallest crop kept from a pick.
  static constexpr double minimumReportedSide = 24;
  static constexpr Size minimumTargetSize{48, 36};
  static constexpr Size minimumViewport{360, 240};
  static constexpr Size fallbackScreenSize{1440, 900};

  // Builds the view and starts loading (or waiting for the mirror). A page that cannot load is
  // sourceLost before this returns: the owner reads state() after wiring its callbacks.
  static std::shared_ptr<WebPinContentView> make(WebPinViewServices services, const Rect& frame, const PinID& pinID,
                                                 const WebPinSpec& spec, double zoom,
                                                 const std::optional<WebSessionSnapshot>& initialSession,
                                                 PinUIRuntime& runtime);
  WebPinContentView(WebPinViewServices services, const Rect& frame, const PinID& pinID, const WebPinSpec& spec,
                    double zoom, const std::optional<WebSessionSnapshot>& initialSession, PinUIRuntime& runtime,
                    MadeByMake);
  ~WebPinContentView() override;

  // The runtime's maker of web pin views over these services.
  static PinUIRuntime::WebContentMaker maker(WebPinViewServices services);

  // "https" or "http" exactly (the scheme as written, compared case-sensitively).
  static bool isWebURL(std::string_view url);

  // --- State, for the window and for tests ---
  PinState state() const override { return state_; }
  const PinID& pinID() const { return pinID_; }
  const WebPinSpec& spec() const { return spec_; }
  double zoom() const { return zoom_; }
  const Rect& activeTargetRect() const { return activeTargetRect_; }
  const std::optional<std::string>& notice() const { return notice_; }
  const std::shared_ptr<ui::WebView>& webView() const { return webView_; }
  const std::shared_ptr<WebLoadQueue::Ticket>& loadTicket() const { return loadTicket_; }
  const std::optional<PendingWebSession>& pendingSession() const { return pendingSession_; }
  bool isChallengeResponse() const { return isChallengeResponse_; }
  bool isTornDown() const { return isTornDown_; }
  const WebMirrorStateMachine& mirror() const { return mirror_; }
  const WebRecoveryPolicy& recovery() const { return recovery_; }
  const std::vector<std::shared_ptr<WebPopup>>& popups() const { return popups_; }
  WebPinGestureController& gestures() { return gestures_; }
  const std::shared_ptr<ui::View>& clipContainer() const { return clipContainer_; }
  const std::shared_ptr<DragStripView>& topDragBar() const { return topDragBar_; }
  const std::shared_ptr<ui::Layer>& borderLayer() const { return borderLayer_; }
  const std::shared_ptr<StatusCapsule>& capsule() const { return capsule_; }
  const std::shared_ptr<ZoomHUDView>& zoomHUD() const { return zoomHUD_; }
  // Not torn down, and the web view of `generation` is still the current one.
  bool isCurrentWebView(std::uint64_t generation) const;
  // The page shows its own viewport instead of a crop.
  bool usesRealViewport() const;
  // The pin waits for the browser tab's DOM mirror instead of loading its page.
  bool waitsForMirror() const;

  // --- WebPinContent ---
  bool isExpanded() const override { return isExpanded_; }
  Size preferredContentSize() const override;
  void apply(const WebPinSpec& spec, double zoom) override;
  void reload() override;
  void relocate() override;
  void setExpanded(bool expanded) override;
  void setZoom(double zoom, bool interactive) override;
  void endInteractiveZoom() override {}
  void handleMagnify(double, PinZoomPhase, const std::string&) override {}
  void takeThumbnail(int maxPixelLongSide, ImageCompletion completion) override;
  void takeFullResolutionSnapshot(bool afterScreenUpdates, ImageCompletion completion) override;
  void applyMirror(const WebMirrorEvent& event) override;
  WebSessionApplyResult applySession(const WebSessionSnapshot& snapshot) override;

  // --- PinContentHost ---
  bool isHovered() const override { return isHovered_; }
  void setHovered(bool hovered) override;
  void showNotice(const std::string& notice) override;
  void showZoomHUD(double zoom) override;
  void refreshLanguage() override;
  void teardown() override;

  // --- View ---
  void layout() override;

  // Redraws the status capsule from the current state, notice and web view.
  void refreshStateVisuals();

 private:
  void buildViewTree();
  void installEnvironmentHandler();
  void rebuildAndLoadWebView();
  std::shared_ptr<ui::WebView> makeWebView(const ui::WebViewConfiguration& configuration, bool initiallyVisible);
  void installCardMenu(ui::WebView& webView);
  void loadPinnedURL();
  void tearDownWebView();
  void startLoad(std::uint64_t generation, const std::string& url, std::optional<PendingWebSession> session,
                 Uuid dataStore);
  // The pending session when it still matches the pin; it is taken out either way.
  std::optional<PendingWebSession> takeUsableSession();
  void resetZoomPreview();
  bool initiallyVisible() const;
  Size viewportSize() const;
  Size targetDisplaySize() const;
  Size screenSize() const;
  void layoutWebView();
  void publishState(PinState state);

  // Web view events, each for the current web view only.
  void handle(const ui::WebViewEvent& event);
  void responsePolicy(const ui::web_event::ResponsePolicy& response);
  void didCommit();
  void didFinish();
  void createWindow(const ui::web_event::CreateWindow& request);
  void scriptMessage(const ui::web_event::ScriptMessage& message);
  void trackerFound(const nlohmann::json& body);
  void mirrorInput(const nlohmann::json& body);
  void openExternal(const nlohmann::json& body);
  void openOutside(const std::string& url);

  // Failures and recovery.
  void loadFailed(const ui::web_event::DidFail& failure);
  void scheduleRetry();
  void contentProcessTerminated();
  void targetMissing(bool lost, const nlohmann::json& body);
  void environmentRecovered(WebEnvironmentMonitor::Recovery recovery);

  // Kept for the flows of mirror mode and sessions built on this view.
  void waitForMirror();
  void removeStorageScriptIfApplied();

  WebPinViewServices services_;
  ui::UiContext& ui_;
  PinUIRuntime& runtime_;
  PinID pinID_;
  WebPinSpec spec_;
  double zoom_;
  bool isHovered_ = false;
  bool isExpanded_ = false;
  WebPinGestureController gestures_;
  std::optional<PendingWebSession> pendingSession_;
  std::shared_ptr<ui::View> clipContainer_;
  std::shared_ptr<ui::WebView> webView_;
  std::shared_ptr<DragStripView> topDragBar_;
  std::shared_ptr<ui::Layer> borderLayer_;
  std::shared_ptr<StatusCapsule> capsule_;
  std::shared_ptr<ZoomHUDView> zoomHUD_;
  PinState state_ = PinState::binding;
  Rect activeTargetRect_;
  std::optional<Size> zoomPreviewBaseSize_;
  bool hasDeferredContentSizeChange_ = false;
  std::optional<std::string> notice_;
  ui::ScheduledWork noticeWork_;
  runtime::TaskHandle loadTask_;
  std::shared_ptr<WebLoadQueue::Ticket> loadTicket_;
  bool isTornDown_ = false;
  std::vector<std::shared_ptr<WebPopup>> popups_;
  bool isReturningFromVerification_ = false;
  bool isChallengeResponse_ = false;
  WebRecoveryPolicy recovery_;
  ui::ScheduledWork retryWork_;
  std::optional<Uuid> environmentObserver_;
  WebMirrorStateMachine mirror_;
  ui::ScheduledWork mirrorWaitWork_;
  std::optional<ui::WebUserScript> trackerScript_;
  std::optional<std::string> pendingStorageOrigin_;

  // --- Verification pages (WebPinContentViewVerification.cpp) ---
 public:
  // The challenge page shown, if any; kept while expanded, though then neither size nor region is.
  const std::optional<WebVerification>& verification() const { return verification_; }
  // The pin comes back from a challenge page: finding the element says it was passed.
  bool isReturningFromVerification() const { return isReturningFromVerification_; }
  // While a challenge shows and the pin is not expanded: the window's content size, and the part
  // of the page the web view shows from the pin's top-left corner in place of the element.
  std::optional<Size> verificationWindowSize() const override;
  std::optional<Rect> verificationRegion() const;

 private:
  // Shows `verification`; an unchanged one only publishes the state again.
  void enterVerification(WebVerification verification);
  // Ends a shown challenge; `returning`: the tracker still searches for the element.
  void leaveVerification(bool returning);

  std::optional<WebVerification> verification_;

  // --- Sleep while covered (WebPinContentViewSleep.cpp) ---
 public:
  // A window that stays covered this long suspends the page's media until it shows again.
  static constexpr runtime::Duration coveredSleepDelay = std::chrono::seconds(3);
  // The page's media are suspended because the pin's window has been covered.
  bool isSleeping() const { return isSleeping_; }
  bool isSleepArmed() const { return sleepWork_.isPending(); }
  // Watches the occlusion of the window the view is now in.
  void viewDidMoveToWindow() override;

 private:
  void occlusionChanged();
  void setSleeping(bool sleeping);

  ui::Registration occlusionObserver_;
  ui::ScheduledWork sleepWork_;
  bool isSleeping_ = false;
};

}  // namespace zelvora
