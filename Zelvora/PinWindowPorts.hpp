// PinWindowPorts: what the application delegate drives to keep one pin window per pin and to carry
// out the windows' requests: the windows themselves, the coordinator's pin operations, the
// thumbnails, the web sessions, the deck presenter, the manager's rows, the activity notifications,
// the preferences and the diagnostic lines. The delegate decides what happens and in which order;
// the production parts (AppShellParts) do each call over the real objects and tests record them.
// Main actor only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "PinCore/CapturedFrame.hpp"
#include "PinCore/ChangeWatching.hpp"
#include "PinCore/HiddenSourcesSnapshot.hpp"
#include "PinCore/PinDeck.hpp"
#include "PinCore/PinEvent.hpp"
#include "PinCore/PinSpec.hpp"
#include "PinCore/WebCardAutoSleepPolicy.hpp"
#include "PinCore/WebMirrorMessages.hpp"
#include "PinCore/WebSessionSnapshot.hpp"
#include "PinUI/DeckPinWindow.hpp"
#include "PinUI/DeckPresenter.hpp"
#include "PinUI/PinAction.hpp"
#include "PinUI/PinRow.hpp"
#include "PinUI/PinThumbnailStore.hpp"
#include "PinUI/PinWindowDelegate.hpp"
#include "PinUI/StatusIndicator.hpp"
#include "Platform/Desktop/Displays.hpp"
#include "Platform/Base/Uuid.hpp"
#include "Platform/Geometry/Rect.hpp"
#include "Platform/UI/Model/Screen.hpp"

namespace zelvora {

// One open pin window, as the delegate drives it. The production form is the pin window
// controller. A web pin's window also gives the manager's thumbnails their snapshots.
class ShellPinWindow : public WebThumbnailSource {
 public:
  ~ShellPinWindow() override = default;

  virtual void apply(const PinSpec& spec) = 0;
  virtual void close() = 0;
  virtual void update(PinState state) = 0;
  virtual void show(const CapturedFrame& frame) = 0;
  virtual void show(PinNotice notice) = 0;
  virtual void show(const PinActivity& activity) = 0;
  virtual void setVisible(bool visible) = 0;
  virtual void setSuppressedForExpansion(bool suppressed) = 0;
  virtual void setHiddenFromScreenshots(bool hidden) = 0;
  virtual void setAutoSleepPolicy(WebCardAutoSleepPolicy policy) = 0;
  virtual void reloadWeb() = 0;
  // A web pin's page in its browser; nothing for any other pin.
  virtual void openWebPinInBrowser() = 0;
  // The frame at the stored origin: the stored top-left with the window's current size.
  virtual Rect pinnedFrame() const = 0;
  virtual bool isShownOnScreen() const = 0;
  virtual Rect frame() const = 0;
  // A short message on the pin, with a status dot or none.
  virtual void showMessage(const std::string& message, std::optional<StatusIndicator> indicator) = 0;

  // --- Freezing ---
  // The still and its size in points with which the pin is to be frozen; the completion may run at
  // once.
  virtual void captureFreezeSnapshot(std::function<void(ImageRef, Size)> completion) = 0;
  virtual ImageRef currentFrozenImage() const = 0;
  virtual void showFrozenImage(ImageRef image) = 0;
  // The dimmed, shimmering look of a still being refreshed.
  virtual void setRefreshingFrozen(bool refreshing) = 0;
  // The same window as the deck presenter places it.
  virtual std::shared_ptr<DeckPinWindow> deckWindow() = 0;
};

class PinWindowPorts {
 public:
  virtual ~PinWindowPorts() = default;

  // --- Windows and screens ---
  // A new pin window; the delegate hides it at once and the deck presenter's refresh shows it.
  virtual std::shared_ptr<ShellPinWindow> makePinWindow(const PinSpec& spec, std::weak_ptr<PinWindowDelegate> delegate,
                                                        std::optional<WebSessionSnapshot> initialWebSession,
                                                        ImageRef frozenImage) = 0;
  // The screens as the interface lists them; outlives the delegate.
  virtual const ui::ScreenList& screens() = 0;
  virtual bool isOwnVirtualDisplay(desktop::DisplayID display) = 0;
  virtual Rect displayBounds(desktop::DisplayID display) = 0;
  // Asks the source-hiding manager to report its stage area again; only with source hiding.
  virtual void refreshStageArea() = 0;
  // What the deck presenter places: the windows in pin order, on the usable screens.
  virtual void connectDeckPresenter(std::function<std::vector<DeckPinWindowEntry>()> windows,
                                    std::function<std::vector<Rect>()> screens) = 0;

  // --- The coordinator ---
  virtual std::optional<PinSpec> spec(const PinID& pin) = 0;
  virtual std::vector<PinDeck> allDecks() = 0;
  virtual HiddenSourcesSnapshot hiddenSources() = 0;
  virtual std::optional<WebSessionSnapshot> takePendingWebSession(const PinID& pin) = 0;
  // The frozen still of the pin; null when it cannot be loaded.
  virtual ImageRef loadFrozenImage(const PinID& pin) = 0;
  virtual void updatePin(const PinID& pin, const std::function<void(PinSpec&)>& edit) = 0;
  virtual void closePin(const PinID& pin) = 0;
  virtual void relocatePin(const PinID& pin) = 0;
  virtual void setRefresh(const PinID& pin, RefreshMode mode) = 0;
  virtual void setChangeAlert(const PinID& pin, ChangeAlert alert) = 0;
  virtual void setFollowContent(const PinID& pin, bool follows) = 0;
  virtual void setWebPreferDirectLoad(const PinID& pin, bool prefers) = 0;
  virtual void toggleAutoHideSource(const PinID& pin) = 0;
  virtual void toggleWebDesktopScaledLayout(const PinID& pin) = 0;
  virtual void toggleIsolateWebSession(const PinID& pin) = 0;

  // --- Thumbnails ---
  virtual void offerThumbnail(const CapturedFrame& frame, const PinID& pin) = 0;
  virtual void setFrozenThumbnail(ImageRef image, const PinID& pin) = 0;
  virtual void removeThumbnail(const PinID& pin) = 0;
  virtual ImageRef thumbnail(const PinID& pin) = 0;
  // What the thumbnails snapshot web pins from while the manager shows: every pin window.
  virtual void connectWebThumbnails(PinThumbnailStore::WebPinsProvider windows) = 0;

  // --- Web sessions ---
  virtual void syncWebSessions(const std::vector<PinSpec>& specs, const std::set<PinID>& existingWindowIDs) = 0;
  // Drops the pin's session-sync ticket (the pin is gone).
  virtual void removeSessionSyncTicket(const PinID& pin) = 0;
  // Makes a session sync already asked for of the pin come to nothing.
  virtual void invalidateSessionSyncTicket(const PinID& pin) = 0;
  virtual void sendMirrorInput(const PinID& pin, std::int64_t mid, const WebMirrorInput& input) = 0;
  virtual void resyncWebSession(const PinID& pin) = 0;
  virtual void fallbackToBrowserCapture(const PinID& pin) = 0;
  virtual void requestMirror(const PinID& pin) = 0;

  // --- The deck presenter and the manager ---
  virtual void refreshDeckPresenter() = 0;
  virtual void noteDeckActivity(const PinID& pin) = 0;
  virtual void setDecksHiddenFromScreenshots(bool hidden) = 0;
  virtual void setManagerRows(std::vector<PinDeck> decks, std::vector<PinRow> rows) = 0;
  virtual void setManagerHidePinsInScreenshots(bool hidden) = 0;
  // The settings' count of source windows standing hidden, as the coordinator last reported it.
  virtual void setManagerHiddenSourceCount(std::int64_t count) = 0;
  virtual void setManagerWebCardAutoSleep(WebCardAutoSleepPolicy policy) = 0;

  // --- Activity notifications ---
  virtual void postActivity(const PinActivity& activity, const std::string& title, const PinID& pin) = 0;
  virtual void requestNotificationAuthorizationIfNeeded() = 0;

  // --- Preferences ---
  // The web-card sleep policy the two stored preferences make; a stored delay that is not offered
  // reads as the default one.
  virtual WebCardAutoSleepPolicy webCardAutoSleepPolicy() = 0;
  // Stores what is given of the web-card sleep switch and delay; an absent value keeps the stored
  // one, and a delay that is not offered is stored as the default one.
  virtual void storeWebCardAutoSleep(std::optional<bool> enabled, std::optional<std::int64_t> delayMinutes) = 0;
  virtual bool hidePinsInScreenshotsPreference() = 0;
  virtual void setHidePinsInScreenshotsPreference(bool hidden) = 0;

  // --- Diagnostic lines (DebugLog) ---
  virtual void logFrame(const PinID& pin, const CapturedFrame& frame) = 0;
  virtual void logState(const PinID& pin, PinState state) = 0;
  virtual void logPinAdded(const PinSpec& spec) = 0;
  virtual void logZoom(const PinID& pin, const std::string& text) = 0;

  // --- Steps owned by other parts of the shell, each named after the step it stands for ---
  virtual void startMagnifyInterceptionIfNeeded() = 0;
  virtual void updateWebDataCleanup(const std::optional<std::set<Uuid>>& liveWebStores) = 0;
  // The user's command to clear all web data: asks first, then wipes the live web pins' stores and
  // runs `reloadAll` once they are wiped; nothing when the user declines.
  virtual void clearWebData(std::function<void()> reloadAll) = 0;
  virtual void expandOrBringSource(const PinID& pin) = 0;
  virtual void repick(const PinID& pin) = 0;
};

}  // namespace zelvora
