// The sleep of hidden web pins. A web pin left hidden for the policy's delay gives up its page for a
// still of it in a frozen capture content view; shown again, it loads a fresh page under a cover
// with the same still, which goes once the page has settled. Snapshot completions hold the
// controller weakly and look at the pin as it is when they arrive.
#include "PinUI/PinWindowController.hpp"

namespace zelvora {

namespace {

// States in which a waking page has settled, well or badly, and may show itself.
bool endsWaking(PinState state) {
  switch (state) {
    case PinState::live:
    case PinState::needsLogin:
    case PinState::needsVerification:
    case PinState::loadFailed:
    case PinState::sourceLost:
      return true;
    default:
      return false;
  }
}

}  // namespace

void PinWindowController::setAutoSleepPolicy(WebCardAutoSleepPolicy policy) {
  if (policy == autoSleepPolicy_) return;
  autoSleepPolicy_ = policy;
  rescheduleAutoSleepIfNeeded();
}

bool PinWindowController::canSleep() const { return !isClosed_ && spec_.content.web() != nullptr && !spec_.isFrozen(); }

bool PinWindowController::isShownForAutoSleep() const {
  return isUserVisible_ && !isSuppressedForExpansion_ && !pendingClose_;
}

void PinWindowController::handleDidHideForAutoSleep() {
  if (!canSleep() || webSleepState_.phase == WebSleepPhase::sleeping) return;
  if (webSleepState_.phase == WebSleepPhase::waking) {
    // The new page never settled: back to the same still at once.
    const ImageRef image = webSleepState_.image;
    enterWebSleep(image, webSleepState_.contentSize);
    return;
  }
  if (!autoSleepPolicy_.isEnabled) return;
  if (auto web = webContent()) {
    std::weak_ptr<PinWindowController> weak = weak_from_this();
    web->takeFullResolutionSnapshot(false, [weak](ImageRef image) {
      auto self = weak.lock();
      if (self && image) self->hideSnapshotFallback_ = std::move(image);
    });
  }
  scheduleAutoSleepTimer();
}

void PinWindowController::scheduleAutoSleepTimer() {
  std::weak_ptr<PinWindowController> weak = weak_from_this();
  const auto delay = std::chrono::duration_cast<runtime::Duration>(std::chrono::duration<double>(autoSleepPolicy_.delay()));
  autoSleepWork_ = ui_.queue().after(delay, [weak] {
    if (auto self = weak.lock()) self->triggerAutoSleep();
  });
}

void PinWindowController::triggerAutoSleep() {
  autoSleepWork_ = ui::ScheduledWork();
  if (isShownForAutoSleep() || !autoSleepPolicy_.isEnabled || !canSleep() ||
      webSleepState_.phase != WebSleepPhase::awake) {
    return;
  }
  auto web = webContent();
  if (!web) return;
  // The still keeps the size the page has now, whatever it reports while the snapshot is taken.
  const Size size = contentSize_;
  std::weak_ptr<PinWindowController> weak = weak_from_this();
  web->takeFullResolutionSnapshot(false, [weak, size](ImageRef image) {
    if (auto self = weak.lock()) self->finishAutoSleep(std::move(image), size);
  });
}

void PinWindowController::finishAutoSleep(ImageRef snapshot, Size logicalSize) {
  if (isShownForAutoSleep() || !autoSleepPolicy_.isEnabled || !canSleep() ||
      webSleepState_.phase != WebSleepPhase::awake) {
    return;
  }
  ImageRef image = snapshot ? std::move(snapshot) : hideSnapshotFallback_;
  if (!image) {
    // Nothing to show in the page's place: stay awake and try again after another full delay.
    scheduleAutoSleepTimer();
    return;
  }
  enterWebSleep(std::move(image), logicalSize);
}

void PinWindowController::enterWebSleep(ImageRef image, Size logicalSize) {
  if (webSleepState_.cover) webSleepState_.cover->removeFromSuperview();
  hideSnapshotFallback_ = nullptr;
  if (content_) {
    content_->teardown();
    content_.reset();
  }
  clickThroughBadge_->removeFromSuperview();

  auto view = PinContentView::make(ui_, l10n_, Rect(Point{0, 0}, logicalSize));
  view->setFrozen(true);
  if (image) view->show(CapturedFrame(image, Rect(Point{0, 0}, logicalSize), 0, std::nullopt));
  wireHost(*view);
  std::weak_ptr<PinWindowController> weak = weak_from_this();
  view->onPress = [weak] {
    if (auto self = weak.lock()) self->finishSlideNow();
  };
  content_ = view;
  panel_->setContentView(view);
  view->addSubview(clickThroughBadge_);
  clickThroughBadge_->layoutIn(view->bounds());

  webSleepState_ = WebSleepState{WebSleepPhase::sleeping, std::move(image), logicalSize, nullptr};
}

void PinWindowController::handleDidShowForAutoSleep() {
  cancelAutoSleep();
  if (webSleepState_.phase != WebSleepPhase::sleeping || spec_.isFrozen()) return;
  if (!spec_.content.web()) return;
  const WebSleepState asleep = webSleepState_;
  installContent(std::nullopt);
  if (!content_) {
    webSleepState_ = WebSleepState{};
    return;
  }
  auto cover = std::make_shared<StaticImageCoverView>(ui_, content_->bounds(), asleep.image);
  cover->setAutoresizingMask(ui::AutoresizingMask::width | ui::AutoresizingMask::height);
  content_->addSubview(cover);
  webSleepState_ = WebSleepState{WebSleepPhase::waking, asleep.image, asleep.contentSize, std::move(cover)};
  // A page that settled while it was being made reports nothing more: its state now counts.
  if (auto web = webContent()) endWakingIfSettled(web->state());
}

void PinWindowController::endWakingIfSettled(PinState state) {
  if (webSleepState_.phase != WebSleepPhase::waking || !endsWaking(state)) return;
  if (webSleepState_.cover) webSleepState_.cover->removeFromSuperview();
  webSleepState_ = WebSleepState{};
}

void PinWindowController::rescheduleAutoSleepIfNeeded() {
  if (isShownForAutoSleep() || !canSleep()) return;
  if (!autoSleepPolicy_.isEnabled) {
    cancelAutoSleep();
  } else if (webSleepState_.phase == WebSleepPhase::awake) {
    scheduleAutoSleepTimer();
  }
}

void PinWindowController::cancelAutoSleep() {
  autoSleepWork_.cancel();
  hideSnapshotFallback_ = nullptr;
}

void PinWindowController::resetWebSleep() {
  cancelAutoSleep();
  if (webSleepState_.cover) webSleepState_.cover->removeFromSuperview();
  webSleepState_ = WebSleepState{};
}

}  // namespace zelvora
