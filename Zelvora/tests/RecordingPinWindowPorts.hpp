// RecordingPinWindowPorts: the delegate's pin-window ports as a recording fake. Every call goes to
// a list of calls shared with the shell's other ports, naming pins by their titles; the windows it
// makes record their calls in the same list. The coordinator's pins, decks and hidden sources are
// plain fields the test fills. Test thread only.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Zelvora/DiagnosticLines.hpp"
#include "Zelvora/PinWindowPorts.hpp"

namespace zelvora::testing {

class FakePinWindow final : public ShellPinWindow {
 public:
  FakePinWindow(std::string name, std::vector<std::string>& calls) : name(std::move(name)), calls_(calls) {}

  std::string name;
  std::weak_ptr<PinWindowDelegate> delegate;
  ImageRef frozenImage;
  std::optional<WebSessionSnapshot> initialWebSession;
  bool visible = true;
  bool suppressed = false;
  bool hiddenFromScreenshots = false;
  std::optional<WebCardAutoSleepPolicy> sleepPolicy;
  bool shownOnScreen = true;
  Rect frameValue;
  Rect pinnedFrameValue;
  std::vector<PinState> states;
  int framesShown = 0;

  void apply(const PinSpec&) override { record("apply"); }
  void close() override { record("close"); }
  void update(PinState state) override {
    record("update");
    states.push_back(state);
  }
  void show(const CapturedFrame&) override {
    record("show frame");
    ++framesShown;
  }
  void show(PinNotice) override { record("show notice"); }
  void show(const PinActivity&) override { record("show activity"); }
  void setVisible(bool value) override {
    record(value ? "setVisible(true)" : "setVisible(false)");
    visible = value;
  }
  void setSuppressedForExpansion(bool value) override {
    record(value ? "suppressed(true)" : "suppressed(false)");
    suppressed = value;
  }
  void setHiddenFromScreenshots(bool value) override {
    record(value ? "hiddenFromScreenshots(true)" : "hiddenFromScreenshots(false)");
    hiddenFromScreenshots = value;
  }
  void setAutoSleepPolicy(WebCardAutoSleepPolicy policy) override {
    record("autoSleep");
    sleepPolicy = policy;
  }
  void reloadWeb() override { record("reloadWeb"); }
  void openWebPinInBrowser() override { record("openWebPinInBrowser"); }
  // Asked for a snapshot, answers that it shows no web view.
  bool takeThumbnail(int, std::function<void(ImageRef)>) override { return false; }
  Rect pinnedFrame() const override { return pinnedFrameValue; }
  bool isShownOnScreen() const override { return shownOnScreen; }
  Rect frame() const override { return frameValue; }
  // "message <text>" with " stale" or " lost" for a dot.
  void showMessage(const std::string& message, std::optional<StatusIndicator> indicator) override {
    std::string line = message;
    if (indicator == StatusIndicator::stale) line += " stale";
    if (indicator == StatusIndicator::lost) line += " lost";
    if (indicator == StatusIndicator::live) line += " live";
    if (indicator == StatusIndicator::neutral) line += " neutral";
    record("message " + line);
    messages.push_back(line);
  }
  // Kept for the test to answer, as the window's snapshot would.
  void captureFreezeSnapshot(std::function<void(ImageRef, Size)> completion) override {
    record("captureFreezeSnapshot");
    snapshotRequests.push_back(std::move(completion));
  }
  ImageRef currentFrozenImage() const override { return frozenImage; }
  void showFrozenImage(ImageRef image) override {
    record("showFrozenImage");
    frozenImage = std::move(image);
  }
  void setRefreshingFrozen(bool value) override {
    record(value ? "refreshingFrozen(true)" : "refreshingFrozen(false)");
    refreshingFrozen = value;
  }
  std::vector<std::string> messages;
  std::vector<std::function<void(ImageRef, Size)>> snapshotRequests;
  bool refreshingFrozen = false;
  // Stands for itself in the deck presenter's list; never asked to place itself.
  std::shared_ptr<DeckPinWindow> deckWindow() override { return nullptr; }

 private:
  void record(const std::string& what) { calls_.push_back("window " + name + " " + what); }
  std::vector<std::string>& calls_;
};

class RecordingPinWindowPorts final : public PinWindowPorts {
 public:
  explicit RecordingPinWindowPorts(std::vector<std::string>& calls) : calls(calls) {}

  std::vector<std::string>& calls;
  // The coordinator's pins, decks and hidden sources.
  std::vector<PinSpec> specs;
  std::vector<PinDeck> decks;
  HiddenSourcesSnapshot hidden;
  std::map<PinID, ImageRef> frozenImages;  // those that load
  std::map<PinID, WebSessionSnapshot> pendingSessions;
  ui::ScreenList screenList;
  std::set<desktop::DisplayID> stageDisplays;
  std::map<desktop::DisplayID, Rect> bounds;
  WebCardAutoSleepPolicy sleepPolicy{false, 7};
  bool hidePreference = false;

  // What was made and handed over.
  std::map<PinID, std::shared_ptr<FakePinWindow>> made;
  std::vector<PinRow> rows;
  std::vector<PinDeck> rowDecks;
  std::vector<std::pair<std::string, std::string>> posted;  // (title, pin)
  std::optional<std::set<Uuid>> cleanedWith;
  std::vector<std::string> loggedStates;
  std::vector<std::string> thumbnailsSet;

  // The pin's title (also once the coordinator forgot it, when it had a window), else the first
  // characters of its identifier.
  std::string label(const PinID& pin) const {
    for (const auto& spec : specs) {
      if (spec.id == pin) return spec.title;
    }
    const auto window = made.find(pin);
    return window != made.end() ? window->second->name : pinTag(pin.rawValue());
  }
  PinSpec* find(const PinID& pin) {
    for (auto& spec : specs) {
      if (spec.id == pin) return &spec;
    }
    return nullptr;
  }

  std::shared_ptr<ShellPinWindow> makePinWindow(const PinSpec& spec, std::weak_ptr<PinWindowDelegate> delegate,
                                                std::optional<WebSessionSnapshot> session, ImageRef image) override {
    calls.push_back("makePinWindow " + spec.title);
    auto window = std::make_shared<FakePinWindow>(spec.title, calls);
    window->delegate = std::move(delegate);
    window->frozenImage = std::move(image);
    window->initialWebSession = std::move(session);
    made[spec.id] = window;
    return window;
  }
  const ui::ScreenList& screens() override { return screenList; }
  bool isOwnVirtualDisplay(desktop::DisplayID display) override { return stageDisplays.contains(display); }
  Rect displayBounds(desktop::DisplayID display) override { return bounds[display]; }
  void refreshStageArea() override { calls.push_back("refreshStageArea"); }
  // Kept, not recorded: it is part of connecting the coordinator.
  void connectDeckPresenter(std::function<std::vector<DeckPinWindowEntry>()> windows,
                            std::function<std::vector<Rect>()> screens) override {
    deckWindows = std::move(windows);
    deckScreens = std::move(screens);
  }
  std::function<std::vector<DeckPinWindowEntry>()> deckWindows;
  std::function<std::vector<Rect>()> deckScreens;

  std::optional<PinSpec> spec(const PinID& pin) override {
    const PinSpec* found = find(pin);
    return found ? std::optional<PinSpec>(*found) : std::nullopt;
  }
  std::vector<PinDeck> allDecks() override { return decks; }
  HiddenSourcesSnapshot hiddenSources() override { return hidden; }
  std::optional<WebSessionSnapshot> takePendingWebSession(const PinID& pin) override {
    calls.push_back("takePendingWebSession " + label(pin));
    const auto found = pendingSessions.find(pin);
    if (found == pendingSessions.end()) return std::nullopt;
    auto session = found->second;
    pendingSessions.erase(found);
    return session;
  }
  ImageRef loadFrozenImage(const PinID& pin) override {
    calls.push_back("loadFrozenImage " + label(pin));
    const auto found = frozenImages.find(pin);
    return found == frozenImages.end() ? nullptr : found->second;
  }
  void updatePin(const PinID& pin, const std::function<void(PinSpec&)>& edit) override {
    calls.push_back("coordinator.update " + label(pin));
    if (PinSpec* spec = find(pin)) edit(*spec);
  }
  void closePin(const PinID& pin) override { calls.push_back("coordinator.close " + label(pin)); }
  void relocatePin(const PinID& pin) override { calls.push_back("coordinator.relocate " + label(pin)); }
  void setRefresh(const PinID& pin, RefreshMode) override { calls.push_back("coordinator.setRefresh " + label(pin)); }
  void setChangeAlert(const PinID& pin, ChangeAlert) override {
    calls.push_back("coordinator.setChangeAlert " + label(pin));
  }
  void setFollowContent(const PinID& pin, bool) override {
    calls.push_back("coordinator.setFollowContent " + label(pin));
  }
  void setWebPreferDirectLoad(const PinID& pin, bool) override {
    calls.push_back("coordinator.setWebPreferDirectLoad " + label(pin));
  }
  void toggleAutoHideSource(const PinID& pin) override {
    calls.push_back("coordinator.toggleAutoHideSource " + label(pin));
  }
  void toggleWebDesktopScaledLayout(const PinID& pin) override {
    calls.push_back("coordinator.toggleWebDesktopScaledLayout " + label(pin));
  }
  void toggleIsolateWebSession(const PinID& pin) override {
    calls.push_back("coordinator.toggleIsolateWebSession " + label(pin));
  }

  void offerThumbnail(const CapturedFrame&, const PinID& pin) override {
    calls.push_back("thumbnails.offer " + label(pin));
  }
  void setFrozenThumbnail(ImageRef, const PinID& pin) override {
    calls.push_back("thumbnails.setFrozenImage " + label(pin));
    thumbnailsSet.push_back(label(pin));
  }
  void removeThumbnail(const PinID& pin) override { calls.push_back("thumbnails.remove " + label(pin)); }
  ImageRef thumbnail(const PinID&) override { return nullptr; }
  void connectWebThumbnails(PinThumbnailStore::WebPinsProvider windows) override { webThumbnails = std::move(windows); }
  PinThumbnailStore::WebPinsProvider webThumbnails;

  void syncWebSessions(const std::vector<PinSpec>&, const std::set<PinID>& existing) override {
    std::string line = "webSessions.sync";
    for (const auto& pin : existing) line += " " + label(pin);
    calls.push_back(line);
  }
  void removeSessionSyncTicket(const PinID& pin) override {
    calls.push_back("webSessions.removeTicket " + label(pin));
  }
  void invalidateSessionSyncTicket(const PinID& pin) override {
    calls.push_back("webSessions.invalidateTicket " + label(pin));
  }
  void sendMirrorInput(const PinID& pin, std::int64_t, const WebMirrorInput&) override {
    calls.push_back("webSessions.sendMirrorInput " + label(pin));
  }
  void resyncWebSession(const PinID& pin) override { calls.push_back("webSessions.resyncSession " + label(pin)); }
  void fallbackToBrowserCapture(const PinID& pin) override {
    calls.push_back("webSessions.fallbackToBrowserCapture " + label(pin));
  }
  void requestMirror(const PinID& pin) override { calls.push_back("webSessions.requestMirror " + label(pin)); }

  void refreshDeckPresenter() override { calls.push_back("deckPresenter.refresh"); }
  void noteDeckActivity(const PinID& pin) override { calls.push_back("deckPresenter.noteActivity " + label(pin)); }
  void setDecksHiddenFromScreenshots(bool) override { calls.push_back("deckPresenter.setHiddenFromScreenshots"); }
  void setManagerRows(std::vector<PinDeck> newDecks, std::vector<PinRow> newRows) override {
    calls.push_back("manager.rows");
    rowDecks = std::move(newDecks);
    rows = std::move(newRows);
  }
  void setManagerHidePinsInScreenshots(bool) override { calls.push_back("manager.settings"); }
  void setManagerHiddenSourceCount(std::int64_t count) override {
    calls.push_back("manager.hiddenSourceCount " + std::to_string(count));
  }
  void setManagerWebCardAutoSleep(WebCardAutoSleepPolicy policy) override {
    calls.push_back("manager.webCardAutoSleep");
    shownSleepPolicy = policy;
  }
  std::optional<WebCardAutoSleepPolicy> shownSleepPolicy;

  void postActivity(const PinActivity&, const std::string& title, const PinID& pin) override {
    calls.push_back("notifier.post " + label(pin));
    posted.emplace_back(title, label(pin));
  }
  void requestNotificationAuthorizationIfNeeded() override { calls.push_back("notifier.requestAuthorization"); }

  WebCardAutoSleepPolicy webCardAutoSleepPolicy() override { return sleepPolicy; }
  // As the preferences store them: a delay that is not offered becomes the default one.
  void storeWebCardAutoSleep(std::optional<bool> enabled, std::optional<std::int64_t> delayMinutes) override {
    calls.push_back("preferences.webCardAutoSleep");
    const bool storedEnabled = enabled.value_or(sleepPolicy.isEnabled);
    const std::int64_t storedMinutes = delayMinutes.value_or(sleepPolicy.delayMinutes);
    sleepPolicy = WebCardAutoSleepPolicy(storedEnabled, storedMinutes);
  }
  bool hidePinsInScreenshotsPreference() override { return hidePreference; }
  void setHidePinsInScreenshotsPreference(bool hidden) override {
    calls.push_back("preferences.hidePinsInScreenshots");
    hidePreference = hidden;
  }

  void logFrame(const PinID& pin, const CapturedFrame&) override { calls.push_back("DebugLog.frame " + label(pin)); }
  void logState(const PinID& pin, PinState) override {
    calls.push_back("DebugLog.logState " + label(pin));
    loggedStates.push_back(label(pin));
  }
  void logPinAdded(const PinSpec& spec) override { calls.push_back("DebugLog.logPinAdded " + spec.title); }
  void logZoom(const PinID& pin, const std::string& text) override {
    calls.push_back("DebugLog.logZoom " + label(pin) + " " + text);
  }

  void startMagnifyInterceptionIfNeeded() override { calls.push_back("startMagnifyInterceptionIfNeeded"); }
  void updateWebDataCleanup(const std::optional<std::set<Uuid>>& stores) override {
    calls.push_back("updateWebDataCleanup");
    cleanedWith = stores;
  }
  // The reload is kept for the test to run, as the wipe's completion would.
  void clearWebData(std::function<void()> reloadAll) override {
    calls.push_back("clearWebData");
    reloadAfterClear = std::move(reloadAll);
  }
  std::function<void()> reloadAfterClear;
  void expandOrBringSource(const PinID& pin) override { calls.push_back("expandOrBringSource " + label(pin)); }
  void repick(const PinID& pin) override { calls.push_back("repick " + label(pin)); }
};

}  // namespace zelvora::testing
