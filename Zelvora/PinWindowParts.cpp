#include "Zelvora/PinWindowParts.hpp"

#include <utility>

#include "PinUI/PinWindowController.hpp"
#include "PinUI/WebPageOpener.hpp"
#include "Zelvora/SourceHidingCalls.hpp"

namespace zelvora {

namespace {

// A pin window controller as the delegate drives it.
class ControllerPinWindow final : public ShellPinWindow {
 public:
  explicit ControllerPinWindow(std::shared_ptr<PinWindowController> controller) : controller_(std::move(controller)) {}
  ~ControllerPinWindow() override { controller_->close(); }

  void apply(const PinSpec& spec) override { controller_->apply(spec); }
  void close() override { controller_->close(); }
  void update(PinState state) override { controller_->update(state); }
  void show(const CapturedFrame& frame) override { controller_->show(frame); }
  void show(PinNotice notice) override { controller_->show(notice); }
  void show(const PinActivity& activity) override { controller_->show(activity); }
  void setVisible(bool visible) override { controller_->setVisible(visible); }
  void setSuppressedForExpansion(bool suppressed) override { controller_->setSuppressedForExpansion(suppressed); }
  void setHiddenFromScreenshots(bool hidden) override { controller_->setHiddenFromScreenshots(hidden); }
  void setAutoSleepPolicy(WebCardAutoSleepPolicy policy) override { controller_->setAutoSleepPolicy(policy); }
  void reloadWeb() override { controller_->reloadWeb(); }
  void openWebPinInBrowser() override { controller_->openWebPinInBrowser(); }
  // Only a pin that shows a web view has a snapshot to give.
  bool takeThumbnail(int maxPixelLongSide, std::function<void(ImageRef)> completion) override {
    if (!controller_->webContent()) return false;
    controller_->makeWebThumbnail(maxPixelLongSide, std::move(completion));
    return true;
  }
  bool isShownOnScreen() const override { return controller_->isShownOnScreen(); }
  Rect frame() const override { return controller_->frame(); }
  void showMessage(const std::string& message, std::optional<StatusIndicator> indicator) override {
    controller_->showMessage(message, indicator);
  }
  void captureFreezeSnapshot(std::function<void(ImageRef, Size)> completion) override {
    controller_->captureFreezeSnapshot(std::move(completion));
  }
  ImageRef currentFrozenImage() const override { return controller_->currentFrozenImage(); }
  void showFrozenImage(ImageRef image) override { controller_->showFrozenImage(std::move(image)); }
  void setRefreshingFrozen(bool refreshing) override { controller_->setRefreshingFrozen(refreshing); }
  Rect pinnedFrame() const override { return controller_->pinnedFrame(); }
  std::shared_ptr<DeckPinWindow> deckWindow() override { return controller_; }

 private:
  std::shared_ptr<PinWindowController> controller_;
};

// The desktop's start of a named browser, where it has one; a start that fails is logged.
WebPageOpener::LaunchApplication launchingOn(DesktopChoice& choice, runtime::Env& env, const DebugLog& log) {
  auto opener = choice.urlOpener();
  if (!opener) return nullptr;
  return [opener = std::move(opener), &env, &log](const std::string& url, const std::string& application) {
    opener(url, application, env.mainActor(), [&log](std::optional<desktop::OpenError> error) {
      if (error) log.log("the browser could not be started with the page");
    });
  };
}

}  // namespace

PinWindowParts::PinWindowParts(Borrowed borrowed)
    : b_(borrowed),
      icons_(b_.ui, b_.desktop.applications(), b_.fileIcons ? *b_.fileIcons : placeholderIcons_),
      deckIcons_(icons_),
      uiRuntime_(b_.ui, b_.desktop.networkPath(), b_.desktop.powerEvents()),
      thumbnails_(b_.ui),
      deckPresenter_(b_.ui, b_.l10n, deckIcons_) {
  const DebugLog& log = b_.debugLog;
  uiRuntime_.pageOpener = std::make_shared<WebPageOpener>(b_.env, b_.desktop.applications(), b_.processRunner,
                                                          launchingOn(b_.desktop, b_.env, log),
                                                          [&log](std::string_view message) { log.log(message); });
}

PinWindowParts::~PinWindowParts() = default;

std::shared_ptr<ShellPinWindow> PinWindowParts::makePinWindow(const PinSpec& spec,
                                                              std::weak_ptr<PinWindowDelegate> delegate,
                                                              std::optional<WebSessionSnapshot> initialWebSession,
                                                              ImageRef frozenImage) {
  auto controller = PinWindowController::make({b_.ui, b_.l10n, uiRuntime_, times_}, spec, std::move(delegate),
                                              std::move(initialWebSession), std::move(frozenImage));
  return std::make_shared<ControllerPinWindow>(std::move(controller));
}

bool PinWindowParts::isOwnVirtualDisplay(desktop::DisplayID display) {
  return composition_ && composition_->isOwnVirtualDisplay(display);
}

Rect PinWindowParts::displayBounds(desktop::DisplayID display) { return b_.desktop.displays().displayBounds(display); }

void PinWindowParts::refreshStageArea() {
  if (!composition_ || !composition_->hiding()) return;
  runtime::TaskBody refresh = [hiding = composition_->hiding()]() {
    return callOnHidingManager(hiding, &SourceHidingManager::refreshStageArea);
  };
  runtime::spawn(b_.env, b_.env.mainActor(), "refreshStageArea", std::move(refresh));
}

void PinWindowParts::connectDeckPresenter(std::function<std::vector<DeckPinWindowEntry>()> windows,
                                          std::function<std::vector<Rect>()> screens) {
  deckPresenter_.windows = std::move(windows);
  deckPresenter_.screens = std::move(screens);
}

std::optional<PinSpec> PinWindowParts::spec(const PinID& pin) {
  return coordinator_ ? coordinator_->spec(pin) : std::nullopt;
}

std::vector<PinDeck> PinWindowParts::allDecks() {
  return coordinator_ ? coordinator_->allDecks() : std::vector<PinDeck>{};
}

HiddenSourcesSnapshot PinWindowParts::hiddenSources() {
  return coordinator_ ? coordinator_->hiddenSources() : HiddenSourcesSnapshot::empty();
}

std::optional<WebSessionSnapshot> PinWindowParts::takePendingWebSession(const PinID& pin) {
  return coordinator_ ? coordinator_->takePendingWebSession(pin) : std::nullopt;
}

ImageRef PinWindowParts::loadFrozenImage(const PinID& pin) {
  if (!coordinator_) return nullptr;
  auto image = coordinator_->frozenImage(pin);
  return image ? std::make_shared<const PixelImage>(std::move(*image)) : nullptr;
}

void PinWindowParts::updatePin(const PinID& pin, const std::function<void(PinSpec&)>& edit) {
  if (coordinator_) coordinator_->update(pin, edit);
}
void PinWindowParts::closePin(const PinID& pin) {
  if (coordinator_) coordinator_->close(pin);
}
void PinWindowParts::relocatePin(const PinID& pin) {
  if (coordinator_) coordinator_->relocate(pin);
}
void PinWindowParts::setRefresh(const PinID& pin, RefreshMode mode) {
  if (coordinator_) coordinator_->setRefresh(pin, mode);
}
void PinWindowParts::setChangeAlert(const PinID& pin, ChangeAlert alert) {
  if (coordinator_) coordinator_->setChangeAlert(pin, alert);
}
void PinWindowParts::setFollowContent(const PinID& pin, bool follows) {
  if (coordinator_) coordinator_->setFollowContent(pin, follows);
}
void PinWindowParts::setWebPreferDirectLoad(const PinID& pin, bool prefers) {
  if (coordinator_) coordinator_->setWebPreferDirectLoad(pin, prefers);
}
void PinWindowParts::toggleAutoHideSource(const PinID& pin) {
  if (coordinator_) coordinator_->toggleAutoHideSource(pin);
}
void PinWindowParts::toggleWebDesktopScaledLayout(const PinID& pin) {
  if (coordinator_) coordinator_->toggleWebDesktopScaledLayout(pin);
}
void PinWindowParts::toggleIsolateWebSession(const PinID& pin) {
  if (coordinator_) coordinator_->toggleIsolateWebSession(pin);
}

void PinWindowParts::setManagerRows(std::vector<PinDeck> decks, std::vector<PinRow> rows) {
  b_.manager.setDecks(std::move(decks));
  b_.manager.setRows(std::move(rows));
}

void PinWindowParts::setManagerHidePinsInScreenshots(bool hidden) {
  b_.manager.modifySettings([hidden](ManagerSettings& settings) { settings.hidePinsInScreenshots = hidden; });
}

void PinWindowParts::setManagerHiddenSourceCount(std::int64_t count) {
  b_.manager.modifySettings([count](ManagerSettings& settings) { settings.hiddenSourceCount = count; });
}

void PinWindowParts::setManagerWebCardAutoSleep(WebCardAutoSleepPolicy policy) {
  b_.manager.modifySettings([policy](ManagerSettings& settings) { settings.webCardAutoSleep = policy; });
}

}  // namespace zelvora
