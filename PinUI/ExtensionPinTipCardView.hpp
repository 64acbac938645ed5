// The extension tip's card as a declarative body: the extension symbol on its tile beside the
// title, the detail and a row of the install button and the don't-show-again link, with the close
// button in the top-trailing corner; 340 points wide, its content starting below the arrow. The
// card's outline with its arrow is drawn by the panel's content view behind the body. Main actor.
#pragma once

#include <functional>

#include "PinUI/L10n.hpp"
#include "Platform/UI/Model/DeclarativeHost.hpp"
#include "Platform/UI/Model/ViewNode.hpp"

namespace zelvora {

struct ExtensionPinTipCardView {
  // Node ids tests look for.
  static constexpr const char* cardId = "tipCard";
  static constexpr const char* installId = "install";
  static constexpr const char* dontShowAgainId = "dontShowAgain";
  static constexpr const char* closeId = "close";

  std::function<void()> onInstall;
  std::function<void()> onDismissForever;
  std::function<void()> onClose;
  // Told each time the pointer enters or leaves the card.
  std::function<void(bool)> onHoverChange;

  ui::ViewNode body(const ui::DeclarativeEnvironment& environment, const L10n& l10n) const;
};

}  // namespace zelvora
