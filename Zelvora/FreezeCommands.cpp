#include "Zelvora/FreezeCommands.hpp"

#include <utility>

#include "PinEngine/PngCoding.hpp"
#include "PinEngine/TiffCoding.hpp"
#include "Platform/Runtime/Sleep.hpp"

namespace zelvora {

std::shared_ptr<FreezeCommands> FreezeCommands::make(runtime::Env& env, FreezePorts& ports, const Windows& windows,
                                                     std::set<PinID>& pendingAutoFreeze) {
  return std::make_shared<FreezeCommands>(Passkey{}, env, ports, windows, pendingAutoFreeze);
}

void FreezeCommands::perform(const PinID& pin, const PinAction& action) {
  using Kind = PinAction::Kind;
  switch (action.kind()) {
    case Kind::freeze:
      freezePin(pin);
      break;
    case Kind::unfreeze:
      unfreezePin(pin);
      break;
    case Kind::refreshFrozen:
      refreshFrozenPin(pin);
      break;
    case Kind::copyFrozenImage:
      copyFrozenImageToPasteboard(pin);
      break;
    default:
      break;
  }
}

ShellPinWindow* FreezeCommands::window(const PinID& pin) const {
  const auto found = windows_.find(pin);
  return found == windows_.end() ? nullptr : found->second.get();
}

Date FreezeCommands::now() const { return Date{env_.wallNow().time_since_epoch().count()}; }

void FreezeCommands::showMessage(const PinID& pin, std::string_view key, std::optional<StatusIndicator> indicator) {
  if (ShellPinWindow* shown = window(pin)) shown->showMessage(ports_.text(key), indicator);
}

// --- Freezing and unfreezing ---

void FreezeCommands::freezePin(const PinID& pin) {
  const auto spec = ports_.pinSpec(pin);
  if (!spec || spec->isFrozen()) return;
  ShellPinWindow* shown = window(pin);
  if (!shown) return;
  const std::weak_ptr<FreezeCommands> weak = weak_from_this();
  shown->captureFreezeSnapshot([weak, pin](ImageRef image, Size contentSize) {
    auto self = weak.lock();
    if (!self) return;
    // A second request's snapshot finds the pin frozen by the first one's.
    const auto current = self->ports_.pinSpec(pin);
    if (!current || current->isFrozen()) return;
    if (!image) {
      self->showMessage(pin, "freeze.noFrame", StatusIndicator::stale);
      return;
    }
    self->commitFreeze(pin, image, contentSize);
  });
}

void FreezeCommands::commitFreeze(const PinID& pin, const ImageRef& image, Size contentSize) {
  const Date at = now();
  if (const auto error = ports_.freeze(pin, *image, contentSize, at)) {
    ports_.logError("freeze", *error);
    showMessage(pin, "freeze.saveFailed", StatusIndicator::lost);
    return;
  }
  if (ShellPinWindow* shown = window(pin)) shown->showFrozenImage(image);
  ports_.setFrozenThumbnail(image, pin);
}

void FreezeCommands::unfreezePin(const PinID& pin) {
  if (const auto found = refreshTasks_.find(pin); found != refreshTasks_.end()) {
    const runtime::ScopedTask task = std::move(found->second.task);
    refreshTasks_.erase(found);
    task.cancel();
    // The cancelled refresh no longer owns the window's look once its entry is gone.
    if (ShellPinWindow* shown = window(pin)) shown->setRefreshingFrozen(false);
  }
  pendingAutoFreeze_.erase(pin);
  const auto spec = ports_.pinSpec(pin);
  const bool isCapturePin = spec && spec->content.capture() != nullptr;
  ports_.unfreeze(pin);
  if (isCapturePin && !ports_.hasScreenRecording()) ports_.requestScreenRecording();
}

void FreezeCommands::forget(const PinID& pin) {
  refreshTasks_.erase(pin);
  pendingAutoFreeze_.erase(pin);
}

// --- Refreshing a still ---

void FreezeCommands::refreshFrozenPin(const PinID& pin) {
  const auto spec = ports_.pinSpec(pin);
  if (!spec || !spec->isFrozen() || refreshTasks_.contains(pin)) return;
  if (ShellPinWindow* shown = window(pin)) shown->setRefreshingFrozen(true);
  const std::uint64_t number = ++lastRefreshNumber_;
  RefreshTask& entry = refreshTasks_[pin];
  entry.number = number;
  entry.task = runtime::spawn(env_, env_.mainActor(), "refreshFrozen", refresh(weak_from_this(), pin, *spec, number));
}

runtime::Async<void> FreezeCommands::refresh(std::weak_ptr<FreezeCommands> weak, PinID pin, PinSpec spec,
                                             std::uint64_t number) {
  auto self = weak.lock();
  if (!self) co_return;

  if (const WebPinSpec* web = spec.content.web()) {
    const Size contentSize = spec.frozen ? spec.frozen->contentSize : Size{};
    runtime::Async<FrozenWebRefresh> capture =
        self->ports_.webRefresher().capture(pin, *web, contentSize, kRefreshTimeout);
    self.reset();
    const FrozenWebRefresh answer = co_await std::move(capture);
    self = weak.lock();
    if (!self) co_return;
    const bool cancelled = co_await runtime::isCancelled();
    const auto current = self->ports_.pinSpec(pin);
    if (!cancelled && current && current->isFrozen()) {
      switch (answer.kind) {
        case FrozenWebRefresh::Kind::captured:
          if (answer.image) {
            self->applyRefreshedSnapshot(pin, answer.image, answer.contentSize);
          } else {
            self->showMessage(pin, "freeze.refreshLoadFailed", StatusIndicator::stale);
          }
          break;
        case FrozenWebRefresh::Kind::loadFailed:
          self->showMessage(pin, "freeze.refreshLoadFailed", StatusIndicator::stale);
          break;
        case FrozenWebRefresh::Kind::timedOut:
          self->showMessage(pin, "freeze.refreshTimedOut", StatusIndicator::stale);
          break;
        case FrozenWebRefresh::Kind::cancelled:
          break;
      }
    }
    self->finishRefresh(pin, number);
    co_return;
  }

  if (!self->ports_.hasScreenRecording()) {
    self->showMessage(pin, "freeze.refreshNoPermission", StatusIndicator::stale);
    self->finishRefresh(pin, number);
    co_return;
  }
  runtime::Async<Result<CapturedFrame, FrozenRefreshError>> capture =
      self->ports_.refreshFrozenCapture(pin, kRefreshTimeout);
  self.reset();
  const Result<CapturedFrame, FrozenRefreshError> answer = co_await std::move(capture);
  self = weak.lock();
  if (!self) co_return;
  const bool cancelled = co_await runtime::isCancelled();
  const auto current = self->ports_.pinSpec(pin);
  if (!cancelled && current && current->isFrozen()) {
    if (answer) {
      if (const ImageRef image = answer->makeImage()) {
        self->applyRefreshedSnapshot(pin, image, answer->region.size);
      } else {
        self->showMessage(pin, "freeze.refreshSourceNotFound", StatusIndicator::stale);
      }
    } else {
      switch (answer.error()) {
        case FrozenRefreshError::sourceNotFound:
          self->showMessage(pin, "freeze.refreshSourceNotFound", StatusIndicator::stale);
          break;
        case FrozenRefreshError::noScreenRecording:
          self->showMessage(pin, "freeze.refreshNoPermission", StatusIndicator::stale);
          break;
        case FrozenRefreshError::timedOut:
          self->showMessage(pin, "freeze.refreshTimedOut", StatusIndicator::stale);
          break;
        case FrozenRefreshError::notFrozen:
        case FrozenRefreshError::notCapturePin:
        case FrozenRefreshError::cancelled:
          break;
      }
    }
  }
  self->finishRefresh(pin, number);
}

void FreezeCommands::applyRefreshedSnapshot(const PinID& pin, const ImageRef& image, Size contentSize) {
  const Date at = now();
  if (const auto error = ports_.updateFrozenSnapshot(pin, *image, contentSize, at)) {
    ports_.logError("refreshFrozen", *error);
    showMessage(pin, "freeze.saveFailed", StatusIndicator::lost);
    return;
  }
  ShellPinWindow* shown = window(pin);
  if (shown) shown->showFrozenImage(image);
  ports_.setFrozenThumbnail(image, pin);
  if (shown) shown->showMessage(ports_.updatedToText(at), std::nullopt);
}

void FreezeCommands::finishRefresh(const PinID& pin, std::uint64_t number) {
  const auto found = refreshTasks_.find(pin);
  if (found == refreshTasks_.end() || found->second.number != number) return;
  // The entry's task is the one running this: dropping the handle only marks it cancelled.
  refreshTasks_.erase(found);
  if (ShellPinWindow* shown = window(pin)) shown->setRefreshingFrozen(false);
}

// --- Copying a still ---

void FreezeCommands::copyFrozenImageToPasteboard(const PinID& pin) {
  const auto spec = ports_.pinSpec(pin);
  if (!spec || !spec->isFrozen()) return;
  ShellPinWindow* shown = window(pin);
  ImageRef image = shown ? shown->currentFrozenImage() : nullptr;
  if (!image) image = ports_.storedFrozenImage(pin);
  if (!image) return;
  std::vector<ui::PasteboardItem> flavours;
  auto png = ports_.frozenPNGData(pin);
  if (!png) png = encodePng(*image);
  if (png) flavours.push_back(ui::PasteboardItem{ui::PasteboardType::png, std::move(*png)});
  if (auto tiff = encodeTiff(*image, spec->frozen->contentSize)) {
    flavours.push_back(ui::PasteboardItem{ui::PasteboardType::tiff, std::move(*tiff)});
  }
  ports_.writePasteboard(std::move(flavours));
  showMessage(pin, "freeze.copied", std::nullopt);
}

// --- Auto-freeze ---

void FreezeCommands::handleFrameForAutoFreeze(const PinID& pin, const CapturedFrame& frame) {
  if (pendingAutoFreeze_.erase(pin) == 0) return;
  if (const ImageRef image = frame.makeImage()) {
    commitFreeze(pin, image, frame.region.size);
  } else {
    showMessage(pin, "freeze.noFrame", StatusIndicator::stale);
  }
}

void FreezeCommands::handleWebStateForAutoFreeze(const PinID& pin, PinState state) {
  if (state != PinState::live || pendingAutoFreeze_.erase(pin) == 0) return;
  // Not kept: the wait is short and the pin is looked at again when it ends.
  runtime::spawn(env_, env_.mainActor(), "autoFreeze", autoFreezeWebPin(weak_from_this(), pin));
}

runtime::Async<void> FreezeCommands::autoFreezeWebPin(std::weak_ptr<FreezeCommands> weak, PinID pin) {
  auto self = weak.lock();
  if (!self) co_return;
  runtime::Env& env = self->env_;
  self.reset();
  // A cancelled wait counts as a finished one.
  co_await runtime::sleep(env, kWebAutoFreezeDelay);
  self = weak.lock();
  if (!self) co_return;
  const auto spec = self->ports_.pinSpec(pin);
  if (!spec || spec->isFrozen()) co_return;
  self->freezePin(pin);
}

}  // namespace zelvora
