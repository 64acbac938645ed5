// The parts' side of freezing pins: the coordinator's stored stills, the fresh capture of a frozen
// pin, the frozen thumbnails, the pasteboard and the refresh's time text.
#include <utility>

#include "PinUI/L10nAccessors.hpp"
#include "Zelvora/AppShellParts.hpp"

namespace zelvora {

namespace {

std::optional<ErrorDescription> storeFailure(const Result<std::optional<PinSpec>, StoreError>& stored) {
  if (stored) return std::nullopt;
  return ErrorDescription{"StoreError", stored.error().description};
}

runtime::Async<Result<CapturedFrame, FrozenRefreshError>> noFrozenPins() {
  co_return make_unexpected(FrozenRefreshError::notFrozen);
}

}  // namespace

std::optional<ErrorDescription> AppShellParts::freeze(const PinID& pin, const PixelImage& image, Size contentSize,
                                                      Date at) {
  return storeFailure(coordinator_->freeze(pin, image, contentSize, at));
}

void AppShellParts::unfreeze(const PinID& pin) { coordinator_->unfreeze(pin); }

std::optional<ErrorDescription> AppShellParts::updateFrozenSnapshot(const PinID& pin, const PixelImage& image,
                                                                    Size contentSize, Date at) {
  return storeFailure(coordinator_->updateFrozenSnapshot(pin, image, contentSize, at));
}

ImageRef AppShellParts::storedFrozenImage(const PinID& pin) {
  auto image = coordinator_ ? coordinator_->frozenImage(pin) : std::nullopt;
  return image ? std::make_shared<const PixelImage>(std::move(*image)) : nullptr;
}

std::optional<std::vector<std::uint8_t>> AppShellParts::frozenPNGData(const PinID& pin) {
  return coordinator_ ? coordinator_->frozenPNGData(pin) : std::nullopt;
}

runtime::Async<Result<CapturedFrame, FrozenRefreshError>> AppShellParts::refreshFrozenCapture(
    PinID pin, runtime::Duration timeout) {
  if (!coordinator_) return noFrozenPins();
  return coordinator_->refreshFrozenCapture(pin, timeout);
}

void AppShellParts::setFrozenThumbnail(ImageRef image, const PinID& pin) {
  pinWindowParts_->thumbnails().setFrozenImage(std::move(image), pin);
}

void AppShellParts::writePasteboard(std::vector<ui::PasteboardItem> flavours) {
  auto& pasteboard = b_.ui.pasteboard();
  pasteboard.clearContents();
  pasteboard.writeItems(std::move(flavours));
}

std::string AppShellParts::updatedToText(Date at) {
  return L10n::Freeze(b_.l10n).updatedTo(pinWindowParts_->times().timeOnly(at));
}

}  // namespace zelvora
