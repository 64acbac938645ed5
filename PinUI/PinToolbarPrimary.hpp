// PinToolbarPrimary: the pin toolbar's primary control: a recovery chip (relocate, log in, reload)
// while the pin is in trouble, else an icon button (show the source window, expand or collapse a
// web pin, unfreeze), with the rule that picks it from the pin's situation and what each one shows
// and sends. Pure; main actor, like the toolbar.
#pragma once

#include <cstdint>
#include <string>

#include "PinCore/PinEvent.hpp"
#include "PinUI/L10n.hpp"
#include "PinUI/PinAction.hpp"

namespace zelvora {

// By code: 0 to 2 are recovery chips, 3 to 6 icon buttons.
enum class PinToolbarPrimary : std::uint8_t {
  relocate,
  logIn,
  reload,
  showSourceWindow,
  expandWeb,
  collapseWeb,
  unfreeze,
};

// First match: frozen unfreezes; a capture pin relocates when its source is lost, else shows its
// source window; an expanded web pin collapses; a web pin logs in, reloads or relocates in
// needsLogin, loadFailed and sourceLost, else expands.
PinToolbarPrimary resolvePrimary(PinState state, bool isWebInteractive, bool isExpanded, bool isFrozen);

bool isRecoveryChip(PinToolbarPrimary primary);
// The icon button's symbol; empty for a recovery chip.
std::string primarySymbol(PinToolbarPrimary primary);
// The localised label: the chip's title or the button's tooltip.
std::string primaryLabel(PinToolbarPrimary primary, const L10n& l10n);
PinAction primaryAction(PinToolbarPrimary primary);

}  // namespace zelvora
