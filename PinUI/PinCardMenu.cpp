// The card menu: a pin's complete command menu, opened by a right click on the pin and by the
// toolbar's more button.
#include "PinUI/DeckMenu.hpp"
#include "PinUI/L10nAccessors.hpp"
#include "PinUI/OperationReason.hpp"
#include "PinUI/PinMenu.hpp"

namespace zelvora {
namespace {

// An item made here directly: no check mark, enabled unless told.
PinMenuEntry command(std::string title, PinAction action, bool isEnabled = true,
                     std::optional<std::string> toolTip = std::nullopt) {
  return PinMenuEntry::item(std::move(title), std::nullopt, isEnabled, std::move(toolTip), std::move(action));
}

std::shared_ptr<ui::MenuItem> calling(std::string title, const std::function<void()>& work) {
  return ui::MenuItem::make(std::move(title), [work] {
    if (work) work();
  });
}

void addDeckItems(ui::Menu& menu, const DeckMenuContext& deck, const PinActionSink& perform, const L10n& l10n) {
  for (auto& item : DeckMenu::cardItems(deck, perform, l10n)) menu.addItem(std::move(item));
}

void addClose(ui::Menu& menu, const PinActionSink& perform, const L10n& l10n) {
  menu.addItem(ui::MenuItem::separator());
  add(menu, command(L10n::Common(l10n).close(), PinAction::close()), perform);
}

}  // namespace

std::shared_ptr<ui::Menu> PinMenu::card(const PinSpec& spec, const PinOperations& operations, bool isWebExpanded,
                                        bool includesClose, const std::optional<DeckMenuContext>& deck,
                                        const PinActionSink& perform, const std::function<void()>& openInBrowser,
                                        const FrozenTimeFormat& times) const {
  if (spec.frozen) return frozenCard(spec, *spec.frozen, includesClose, deck, perform, openInBrowser, times);

  const L10n::CardMenu texts(l10n_);
  auto menu = std::make_shared<ui::Menu>();
  if (const auto* web = spec.content.web()) {
    add(*menu, command(isWebExpanded ? texts.collapse() : texts.expand(), PinAction::toggleExpandWeb()), perform);
    add(*menu, reloadWeb(spec), perform);
    add(*menu, command(texts.relocate(), PinAction::relocate()), perform);
    menu->addItem(calling(openWebInBrowserTitle(*web), openInBrowser));
  } else {
    const PinOperationAvailability& source = operations.bringSourceToFront;
    add(*menu,
        command(L10n::Detail(l10n_).showSourceWindow(), PinAction::bringSourceToFront(), source.isAllowed(),
                reason(source, l10n_)),
        perform);
    add(*menu, command(texts.relocate(), PinAction::relocate()), perform);
    add(*menu, repick(spec), perform);
  }

  menu->addItem(ui::MenuItem::separator());
  if (deck) addDeckItems(*menu, *deck, perform, l10n_);
  add(*menu, freeze(spec), perform);

  menu->addItem(ui::MenuItem::separator());
  add(*menu, keepOnTop(spec), perform);
  add(*menu, opacity(spec), perform);
  add(*menu, clickThrough(spec), perform);

  menu->addItem(ui::MenuItem::separator());
  if (const auto* capture = spec.capture()) {
    add(*menu, refresh(*capture, operations), perform);
    add(*menu, changeAlert(*capture), perform);
    add(*menu, followContent(*capture), perform);
    add(*menu, autoHideSource(spec, operations), perform);
  } else {
    add(*menu, webDisplayMode(spec), perform);
    add(*menu, webDesktopScaledLayout(spec), perform);
    std::vector<PinMenuEntry> session;
    for (auto entry : {resyncWebSession(spec), isolateWebSession(spec), fallbackToBrowserCapture(spec)}) {
      if (entry) session.push_back(std::move(*entry));
    }
    add(*menu, PinMenuEntry::submenu(texts.signInAndSource(), std::move(session)), perform);
  }

  if (includesClose) addClose(*menu, perform, l10n_);
  menu->autoenablesItems = false;
  return menu;
}

std::shared_ptr<ui::Menu> PinMenu::frozenCard(const PinSpec& spec, const FrozenSnapshot& frozen, bool includesClose,
                                              const std::optional<DeckMenuContext>& deck, const PinActionSink& perform,
                                              const std::function<void()>& openInBrowser,
                                              const FrozenTimeFormat& times) const {
  auto menu = std::make_shared<ui::Menu>();
  add(*menu, unfreeze(spec), perform);
  if (const auto* web = spec.content.web()) menu->addItem(calling(openWebInBrowserTitle(*web), openInBrowser));
  add(*menu, copyFrozenImage(spec), perform);
  if (deck) {
    menu->addItem(ui::MenuItem::separator());
    addDeckItems(*menu, *deck, perform, l10n_);
  }

  menu->addItem(ui::MenuItem::separator());
  add(*menu, keepOnTop(spec), perform);
  add(*menu, opacity(spec), perform);
  add(*menu, clickThrough(spec), perform);

  menu->addItem(ui::MenuItem::separator());
  menu->addSectionHeader(L10n::Freeze(l10n_).frozenAt(times.full(frozen.frozenAt)));

  if (includesClose) addClose(*menu, perform, l10n_);
  menu->autoenablesItems = false;
  return menu;
}

}  // namespace zelvora
