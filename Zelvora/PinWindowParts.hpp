// PinWindowParts: the delegate's pin-window steps done over the real objects: the pin window
// controllers and their shared runtime, the thumbnail store, the deck presenter, the manager's
// model, the coordinator, the preferences and the activity notifier. Steps of parts of the shell
// that are not built yet (web sessions, picking, magnify interception) do nothing here. Made by
// AppShellParts with what it borrows; main actor only, destroyed after every pin window.
#pragma once

#include <memory>

#include "PinEngine/PinCoordinator.hpp"
#include "PinSystem/AppPreferences.hpp"
#include "PinUI/AppIconCache.hpp"
#include "PinUI/DeckHandleView.hpp"
#include "PinUI/DeckPresenter.hpp"
#include "PinUI/FrozenTimeFormat.hpp"
#include "PinUI/L10n.hpp"
#include "PinUI/ManagerModel.hpp"
#include "PinUI/PinThumbnailStore.hpp"
#include "PinUI/PinUIRuntime.hpp"
#include "Platform/Foundation/ProcessRunner.hpp"
#include "Platform/UI/Model/FileIcons.hpp"
#include "Platform/UI/Model/UiContext.hpp"
#include "Zelvora/ActivityNotifier.hpp"
#include "Zelvora/Composition.hpp"
#include "Zelvora/DebugLog.hpp"
#include "Zelvora/DesktopChoice.hpp"
#include "Zelvora/PickingPorts.hpp"
#include "Zelvora/PinWindowPorts.hpp"
#include "Zelvora/WebDataHousekeeping.hpp"

namespace zelvora {

class PinWindowParts final : public PinWindowPorts {
 public:
  // Everything here outlives the parts.
  struct Borrowed {
    runtime::Env& env;
    ui::UiContext& ui;
    L10n& l10n;
    DesktopChoice& desktop;
    AppPreferences& preferences;
    DebugLog& debugLog;
    ManagerModel& manager;
    // Starts the desktop's default handler of web addresses (the pages the pins open outside).
    foundation::ProcessRunner& processRunner;
    // The desktop's application icons (the toolkit's reading of desktop entries in the program);
    // null for the headless placeholder.
    const ui::FileIcons* fileIcons = nullptr;
  };

  explicit PinWindowParts(Borrowed borrowed);
  ~PinWindowParts() override;
  PinWindowParts(const PinWindowParts&) = delete;
  PinWindowParts& operator=(const PinWindowParts&) = delete;

  // Set once each exists, and cleared before either goes.
  void setComposition(const Composition* composition) { composition_ = composition; }
  void setCoordinator(PinCoordinator* coordinator) { coordinator_ = coordinator; }

  PinUIRuntime& uiRuntime() { return uiRuntime_; }
  PinThumbnailStore& thumbnails() { return thumbnails_; }
  DeckPresenter& deckPresenter() { return deckPresenter_; }
  // The application icons and frozen-time texts, shared with the manager's Pins page.
  AppIconCache& icons() { return icons_; }
  const FrozenTimeFormat& times() const { return times_; }

  std::shared_ptr<ShellPinWindow> makePinWindow(const PinSpec& spec, std::weak_ptr<PinWindowDelegate> delegate,
                                                std::optional<WebSessionSnapshot> initialWebSession,
                                                ImageRef frozenImage) override;
  const ui::ScreenList& screens() override { return b_.ui.screens(); }
  bool isOwnVirtualDisplay(desktop::DisplayID display) override;
  Rect displayBounds(desktop::DisplayID display) override;
  void refreshStageArea() override;
  void connectDeckPresenter(std::function<std::vector<DeckPinWindowEntry>()> windows,
                            std::function<std::vector<Rect>()> screens) override;

  std::optional<PinSpec> spec(const PinID& pin) override;
  std::vector<PinDeck> allDecks() override;
  HiddenSourcesSnapshot hiddenSources() override;
  std::optional<WebSessionSnapshot> takePendingWebSession(const PinID& pin) override;
  ImageRef loadFrozenImage(const PinID& pin) override;
  void updatePin(const PinID& pin, const std::function<void(PinSpec&)>& edit) override;
  void closePin(const PinID& pin) override;
  void relocatePin(const PinID& pin) override;
  void setRefresh(const PinID& pin, RefreshMode mode) override;
  void setChangeAlert(const PinID& pin, ChangeAlert alert) override;
  void setFollowContent(const PinID& pin, bool follows) override;
  void setWebPreferDirectLoad(const PinID& pin, bool prefers) override;
  void toggleAutoHideSource(const PinID& pin) override;
  void toggleWebDesktopScaledLayout(const PinID& pin) override;
  void toggleIsolateWebSession(const PinID& pin) override;

  void offerThumbnail(const CapturedFrame& frame, const PinID& pin) override { thumbnails_.offer(frame, pin); }
  void setFrozenThumbnail(ImageRef image, const PinID& pin) override { thumbnails_.setFrozenImage(std::move(image), pin); }
  void removeThumbnail(const PinID& pin) override { thumbnails_.remove(pin); }
  ImageRef thumbnail(const PinID& pin) override { return thumbnails_.thumbnail(pin); }
  void connectWebThumbnails(PinThumbnailStore::WebPinsProvider windows) override {
    thumbnails_.webPins = std::move(windows);
  }

  void syncWebSessions(const std::vector<PinSpec>&, const std::set<PinID>&) override {}
  void removeSessionSyncTicket(const PinID&) override {}
  void invalidateSessionSyncTicket(const PinID&) override {}
  void sendMirrorInput(const PinID&, std::int64_t, const WebMirrorInput&) override {}
  void resyncWebSession(const PinID&) override {}
  void fallbackToBrowserCapture(const PinID&) override {}
  void requestMirror(const PinID&) override {}

  void refreshDeckPresenter() override { deckPresenter_.refresh(); }
  void noteDeckActivity(const PinID& pin) override { deckPresenter_.noteActivity(pin); }
  void setDecksHiddenFromScreenshots(bool hidden) override { deckPresenter_.setHiddenFromScreenshots(hidden); }
  void setManagerRows(std::vector<PinDeck> decks, std::vector<PinRow> rows) override;
  void setManagerHidePinsInScreenshots(bool hidden) override;
  void setManagerHiddenSourceCount(std::int64_t count) override;
  void setManagerWebCardAutoSleep(WebCardAutoSleepPolicy policy) override;

  // Through the activity notifier once it is given; none, nothing is asked or posted.
  void postActivity(const PinActivity& activity, const std::string& title, const PinID& pin) override {
    if (notifier) notifier->notify(activity, title, pin);
  }
  void requestNotificationAuthorizationIfNeeded() override {
    if (notifier) notifier->requestAuthorizationIfNeeded();
  }
  ActivityNotifier* notifier = nullptr;

  WebCardAutoSleepPolicy webCardAutoSleepPolicy() override { return b_.preferences.webCardAutoSleepPolicy(); }
  void storeWebCardAutoSleep(std::optional<bool> enabled, std::optional<std::int64_t> delayMinutes) override {
    if (enabled) b_.preferences.setWebCardAutoSleepEnabled(*enabled);
    if (delayMinutes) b_.preferences.setWebCardAutoSleepMinutes(*delayMinutes);
  }
  bool hidePinsInScreenshotsPreference() override { return b_.preferences.hidePinsInScreenshots(); }
  void setHidePinsInScreenshotsPreference(bool hidden) override { b_.preferences.setHidePinsInScreenshots(hidden); }

  void logFrame(const PinID& pin, const CapturedFrame& frame) override { b_.debugLog.frame(pin, frame); }
  void logState(const PinID& pin, PinState state) override { b_.debugLog.logState(pin, state); }
  void logPinAdded(const PinSpec& spec) override { b_.debugLog.logPinAdded(spec); }
  void logZoom(const PinID& pin, const std::string& text) override { b_.debugLog.logZoom(pin, text); }

  void startMagnifyInterceptionIfNeeded() override {
    if (picking.startMagnifyInterceptionIfNeeded) picking.startMagnifyInterceptionIfNeeded();
  }
  void updateWebDataCleanup(const std::optional<std::set<Uuid>>& liveWebStores) override {
    if (webData) webData->updateWebDataCleanup(liveWebStores);
  }
  void clearWebData(std::function<void()> reloadAll) override {
    if (webData) webData->clearWebData(std::move(reloadAll));
  }
  // The web data stores' housekeeping, given once the web pins' parts exist.
  WebDataHousekeeping* webData = nullptr;
  void expandOrBringSource(const PinID& pin) override {
    if (picking.expandOrBringSource) picking.expandOrBringSource(pin);
  }
  void repick(const PinID& pin) override {
    if (picking.repick) picking.repick(pin);
  }
  // The picking commands' steps, given when the picker is connected.
  PickerHandlers picking;

 private:
  Borrowed b_;
  FrozenTimeFormat times_;
  ui::PlaceholderFileIcons placeholderIcons_;
  AppIconCache icons_;
  AppIconDeckIcons deckIcons_;
  PinUIRuntime uiRuntime_;
  PinThumbnailStore thumbnails_;
  DeckPresenter deckPresenter_;
  const Composition* composition_ = nullptr;
  PinCoordinator* coordinator_ = nullptr;
};

}  // namespace zelvora
