#include "PinUI/PinToolbarPrimary.hpp"

#include "PinUI/L10nAccessors.hpp"

namespace zelvora {

PinToolbarPrimary resolvePrimary(PinState state, bool isWebInteractive, bool isExpanded, bool isFrozen) {
  if (isFrozen) return PinToolbarPrimary::unfreeze;
  if (!isWebInteractive) {
    return state == PinState::sourceLost ? PinToolbarPrimary::relocate : PinToolbarPrimary::showSourceWindow;
  }
  if (isExpanded) return PinToolbarPrimary::collapseWeb;
  switch (state) {
    case PinState::needsLogin: return PinToolbarPrimary::logIn;
    case PinState::loadFailed: return PinToolbarPrimary::reload;
    case PinState::sourceLost: return PinToolbarPrimary::relocate;
    default: return PinToolbarPrimary::expandWeb;
  }
}

bool isRecoveryChip(PinToolbarPrimary primary) { return primary <= PinToolbarPrimary::reload; }

std::string primarySymbol(PinToolbarPrimary primary) {
  switch (primary) {
    case PinToolbarPrimary::showSourceWindow: return "arrow.up.forward.app";
    case PinToolbarPrimary::expandWeb: return "arrow.up.left.and.arrow.down.right";
    case PinToolbarPrimary::collapseWeb: return "arrow.down.right.and.arrow.up.left";
    case PinToolbarPrimary::unfreeze: return "play.fill";
    case PinToolbarPrimary::relocate:
    case PinToolbarPrimary::logIn:
    case PinToolbarPrimary::reload: break;
  }
  return {};
}

std::string primaryLabel(PinToolbarPrimary primary, const L10n& l10n) {
  const L10n::Toolbar texts(l10n);
  switch (primary) {
    case PinToolbarPrimary::relocate: return texts.recoveryRelocate();
    case PinToolbarPrimary::logIn: return texts.recoveryLogIn();
    case PinToolbarPrimary::reload: return texts.recoveryReload();
    case PinToolbarPrimary::showSourceWindow: return texts.showSourceWindow();
    case PinToolbarPrimary::expandWeb: return texts.expandWeb();
    case PinToolbarPrimary::collapseWeb: return texts.collapseWeb();
    case PinToolbarPrimary::unfreeze: return texts.unfreeze();
  }
  return {};
}

PinAction primaryAction(PinToolbarPrimary primary) {
  switch (primary) {
    case PinToolbarPrimary::relocate: return PinAction::relocate();
    case PinToolbarPrimary::logIn:
    case PinToolbarPrimary::expandWeb:
    case PinToolbarPrimary::collapseWeb: return PinAction::toggleExpandWeb();
    case PinToolbarPrimary::reload: return PinAction::reloadWeb();
    case PinToolbarPrimary::showSourceWindow: return PinAction::bringSourceToFront();
    case PinToolbarPrimary::unfreeze: return PinAction::unfreeze();
  }
  return PinAction::relocate();
}

}  // namespace zelvora
