#include "PinUI/StaleMessage.hpp"

#include "PinUI/L10nAccessors.hpp"

namespace zelvora {

std::optional<std::string> staleMessage(PinState state, const L10n& l10n) {
  const L10n::PinState texts(l10n);
  switch (state) {
    case PinState::binding:
    case PinState::live:
    case PinState::searching:
      return std::nullopt;
    case PinState::outOfView: return texts.staleOutOfView();
    case PinState::sourceHidden: return texts.staleSourceHidden();
    case PinState::sourceNotDrawing: return texts.staleSourceNotDrawing();
    case PinState::needsVerification: return texts.staleNeedsVerification();
    case PinState::needsLogin: return texts.staleNeedsLogin();
    case PinState::loadFailed: return texts.staleLoadFailed();
    case PinState::sourceLost: return texts.staleSourceLost();
    case PinState::needsScreenRecording: return texts.staleNeedsScreenRecording();
  }
  return std::nullopt;
}

}  // namespace zelvora
