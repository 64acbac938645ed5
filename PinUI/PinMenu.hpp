// PinMenu: builds a pin's commands and settings as PinMenuEntry values from its spec (and, where
// it matters, its operations), for the card menu and the manager's detail pane. Builders for
// entries that may not apply to a pin answer none. Entries are built afresh for every menu or
// pane refresh and hold nothing of the pin. Main executor.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "PinCore/DisplaySpec.hpp"
#include "PinCore/PinOperations.hpp"
#include "PinCore/PinSpec.hpp"
#include "PinUI/DeckMenuContext.hpp"
#include "PinUI/FrozenTimeFormat.hpp"
#include "PinUI/L10n.hpp"
#include "PinUI/PinMenuEntry.hpp"

namespace zelvora {

// The opacity as a whole percentage ("100%", "85%", "70%", "50%"), the same in every language.
std::string label(Opacity opacity);

class PinMenu {
 public:
  explicit PinMenu(const L10n& l10n) : l10n_(l10n) {}

  // "Open in <browser>" for a web pin.
  std::string openWebInBrowserTitle(const WebPinSpec& web) const;
  // The detail pane's row title of the switch that gives a web pin web data of its own.
  std::string isolateWebSessionRowTitle() const;

  // Display settings, for every pin.
  PinMenuEntry keepOnTop(const PinSpec& spec) const;
  PinMenuEntry clickThrough(const PinSpec& spec) const;
  PinMenuEntry opacity(const PinSpec& spec) const;

  // Capture settings.
  // Periodic and live; the mode on is the one the pin really uses (periodic when live is no
  // longer allowed), and an operation that is not allowed is disabled with its reason.
  PinMenuEntry refresh(const CaptureSpec& capture, const PinOperations& operations) const;
  // Off, on change, then each settle delay; an alert whose delay is none of them shows all off.
  PinMenuEntry changeAlert(const CaptureSpec& capture) const;
  // Only for fixed and text-anchored regions.
  std::optional<PinMenuEntry> followContent(const CaptureSpec& capture) const;

  // Pin commands.
  std::optional<PinMenuEntry> autoHideSource(const PinSpec& spec, const PinOperations& operations) const;
  std::optional<PinMenuEntry> repick(const PinSpec& spec) const;
  std::optional<PinMenuEntry> reloadWeb(const PinSpec& spec) const;
  std::optional<PinMenuEntry> freeze(const PinSpec& spec) const;
  std::optional<PinMenuEntry> unfreeze(const PinSpec& spec) const;
  std::optional<PinMenuEntry> copyFrozenImage(const PinSpec& spec) const;

  // A pin's complete command menu, built afresh for every opening: the live card, or the shorter
  // frozen card for a frozen spec. The deck items come only with a deck context, the close item
  // only with `includesClose` (the right-click menu; the toolbar has its own close button). Every
  // item sends its action through `perform`, except open-in-browser, which calls `openInBrowser`.
  // Automatic enabling is off at every level, so the entries' enabled flags hold. The frozen time
  // is written with `times`.
  std::shared_ptr<ui::Menu> card(const PinSpec& spec, const PinOperations& operations, bool isWebExpanded,
                                 bool includesClose, const std::optional<DeckMenuContext>& deck,
                                 const PinActionSink& perform, const std::function<void()>& openInBrowser,
                                 const FrozenTimeFormat& times) const;

  // Web-pin settings; none for a capture pin.
  std::optional<PinMenuEntry> isolateWebSession(const PinSpec& spec) const;
  std::optional<PinMenuEntry> resyncWebSession(const PinSpec& spec) const;
  std::optional<PinMenuEntry> fallbackToBrowserCapture(const PinSpec& spec) const;
  // Through the browser tab's mirror or directly; the mirror can only be chosen while the pin has
  // one and keeps no web data of its own.
  std::optional<PinMenuEntry> webDisplayMode(const PinSpec& spec) const;
  // Only for large content; on and fixed while the mirror is in use.
  std::optional<PinMenuEntry> webDesktopScaledLayout(const PinSpec& spec) const;

 private:
  std::shared_ptr<ui::Menu> frozenCard(const PinSpec& spec, const FrozenSnapshot& frozen, bool includesClose,
                                       const std::optional<DeckMenuContext>& deck, const PinActionSink& perform,
                                       const std::function<void()>& openInBrowser, const FrozenTimeFormat& times) const;

  // The browser's name ready for a sentence, or the generic word when the pin names none.
  std::string browserWord(const WebPinSpec& web) const;

  const L10n& l10n_;
};

}  // namespace zelvora
