#include "PinUI/PinListStatus.hpp"

#include "PinUI/L10nAccessors.hpp"

namespace zelvora {

std::optional<PinListStatus> PinListStatus::of(PinState state) {
  switch (state) {
    case PinState::binding:
    case PinState::live:
    case PinState::searching:
      return std::nullopt;
    case PinState::outOfView:
    case PinState::sourceHidden:
    case PinState::sourceNotDrawing:
      return PinListStatus(Kind::showingLastFrame);
    case PinState::needsVerification: return PinListStatus(Kind::needsVerification);
    case PinState::needsLogin: return PinListStatus(Kind::needsLogin);
    case PinState::loadFailed: return PinListStatus(Kind::loadFailed);
    case PinState::sourceLost: return PinListStatus(Kind::sourceLost);
    case PinState::needsScreenRecording: return PinListStatus(Kind::needsScreenRecording);
  }
  return std::nullopt;
}

PinListStatus::Tone PinListStatus::tone() const {
  switch (kind_) {
    case Kind::showingLastFrame:
    case Kind::needsVerification:
    case Kind::needsLogin:
      return Tone::stale;
    case Kind::sourceLost:
    case Kind::loadFailed:
    case Kind::needsScreenRecording:
      return Tone::lost;
  }
  return Tone::lost;
}

std::string PinListStatus::text(const L10n& l10n) const {
  const L10n::PinStatus texts(l10n);
  switch (kind_) {
    case Kind::showingLastFrame: return texts.showingLastFrameTitle();
    case Kind::needsVerification: return texts.needsVerificationTitle();
    case Kind::needsLogin: return texts.needsLoginTitle();
    case Kind::sourceLost: return texts.sourceLostTitle();
    case Kind::loadFailed: return texts.loadFailedTitle();
    case Kind::needsScreenRecording: return texts.needsScreenRecordingTitle();
  }
  return {};
}

std::string PinListStatus::detail(const L10n& l10n) const {
  const L10n::PinStatus texts(l10n);
  switch (kind_) {
    case Kind::showingLastFrame: return texts.showingLastFrameDetail();
    case Kind::needsVerification: return texts.needsVerificationDetail();
    case Kind::needsLogin: return texts.needsLoginDetail();
    case Kind::sourceLost: return texts.sourceLostDetail();
    case Kind::loadFailed: return texts.loadFailedDetail();
    case Kind::needsScreenRecording: return texts.needsScreenRecordingDetail();
  }
  return {};
}

}  // namespace zelvora
