#include "PinUI/DeckMenu.hpp"

#include "PinUI/L10nAccessors.hpp"

namespace zelvora {
namespace {

std::shared_ptr<ui::MenuItem> sending(std::string title, const PinActionSink& perform, PinAction action,
                                      std::optional<bool> isOn = std::nullopt,
                                      std::optional<std::string> toolTip = std::nullopt) {
  return menuItem({std::move(title), isOn, true, std::move(toolTip), std::move(action)}, perform);
}

// The pin's deck when it has a name (an empty name is a name).
const std::string* namedDeck(const DeckMenuContext& context) {
  if (!context.current || !context.current->name) return nullptr;
  return &*context.current->name;
}

}  // namespace

std::string stateTitle(const DeckMode& mode, const L10n& l10n) {
  const L10n::Deck texts(l10n);
  if (mode.isDocked()) return texts.stateDocked();
  if (std::holds_alternative<DeckMode::Hidden>(mode.value())) return texts.stateHidden();
  return texts.statePinned();
}

std::vector<std::shared_ptr<ui::MenuItem>> DeckMenu::cardItems(const DeckMenuContext& context,
                                                               const PinActionSink& perform, const L10n& l10n) {
  const L10n::Deck texts(l10n);
  const std::string* name = namedDeck(context);

  auto decks = std::make_shared<ui::Menu>();
  decks->autoenablesItems = false;
  for (const auto& offer : context.decks) {
    const bool isCurrent = context.current && context.current->id == offer.deck.id;
    decks->addItem(sending(offer.deck.name.value_or(""), perform, PinAction::joinDeck(offer.deck.id), isCurrent,
                           texts.summary(offer.count, stateTitle(offer.deck.mode, l10n))));
  }
  if (!context.decks.empty()) decks->addItem(ui::MenuItem::separator());
  decks->addItem(sending(texts.menuNew(), perform, PinAction::createDeck()));
  if (context.current) decks->addItem(sending(texts.menuLeave(), perform, PinAction::leaveDeck()));

  auto membership = ui::MenuItem::make(name ? texts.menuInDeck(*name) : texts.menuJoin());
  membership->submenu = std::move(decks);

  std::shared_ptr<ui::MenuItem> dock;
  if (context.current && context.current->mode.isDocked()) {
    dock = sending(texts.menuPinHere(), perform, PinAction::pinDeckHere());
  } else {
    dock = sending(name ? texts.menuDockDeck(*name) : texts.menuDock(), perform, PinAction::dockToEdge());
  }
  return {std::move(membership), std::move(dock)};
}

}  // namespace zelvora
