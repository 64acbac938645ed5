#include "PinUI/DeckMenu.hpp"

#include "PinUI/L10nAccessors.hpp"
#include "PinUI/MenuKeyEquivalent.hpp"
#include "Platform/UI/Model/Event.hpp"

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

std::shared_ptr<ui::MenuItem> sending(std::string title, const DeckCommandSink& perform, DeckCommand command) {
  return ui::MenuItem::make(std::move(title), [perform, command = std::move(command)] { perform(command); });
}

}  // namespace

DockPlacement dockedItemPlacement(const PinDeck& deck) {
  if (auto placement = deck.mode.dockPlacement()) return *placement;
  if (deck.lastCollapsedMode) {
    if (auto placement = deck.lastCollapsedMode->dockPlacement()) return *placement;
  }
  return DockPlacement::unclamped(DockEdge::right, 0.35);
}

int kind(const DeckMode& mode) {
  if (mode.isDocked()) return 1;
  if (std::holds_alternative<DeckMode::Hidden>(mode.value())) return 2;
  return 0;
}

std::uint32_t menuModifierMask(Hotkey::Modifiers modifiers) {
  std::uint32_t mask = 0;
  if (modifiers.contains(Hotkey::Modifiers::command)) mask |= ui::ModifierFlag::command;
  if (modifiers.contains(Hotkey::Modifiers::option)) mask |= ui::ModifierFlag::option;
  if (modifiers.contains(Hotkey::Modifiers::control)) mask |= ui::ModifierFlag::control;
  if (modifiers.contains(Hotkey::Modifiers::shift)) mask |= ui::ModifierFlag::shift;
  return mask;
}

void showKeyEquivalent(ui::MenuItem& item, const std::optional<Hotkey>& hotkey) {
  if (!hotkey) return;
  auto key = menuKeyEquivalent(*hotkey);
  if (!key) return;
  item.keyEquivalent = std::move(*key);
  item.keyEquivalentModifierMask = menuModifierMask(hotkey->modifiers);
}

std::shared_ptr<ui::Menu> DeckMenu::menu(const PinDeck& deck, const DeckCommandSink& perform, const L10n& l10n) {
  const L10n::Deck texts(l10n);
  auto menu = std::make_shared<ui::Menu>();
  menu->autoenablesItems = false;

  const std::pair<std::string, DeckMode> modes[] = {
      {texts.modeDocked(), DeckMode::docked(dockedItemPlacement(deck))},
      {texts.modePinned(), DeckMode::pinned()},
      {texts.modeHidden(), DeckMode::hidden()},
  };
  for (const auto& [title, mode] : modes) {
    auto item = sending(title, perform, DeckCommand::setMode(mode));
    item->state = kind(mode) == kind(deck.mode) ? ui::MenuItemState::on : ui::MenuItemState::off;
    menu->addItem(std::move(item));
  }
  if (deck.isAnonymous()) return menu;

  menu->addItem(ui::MenuItem::separator());
  menu->addItem(sending(texts.rename(), perform, DeckCommand::rename()));
  auto hotkey = sending(texts.hotkey(), perform, DeckCommand::editHotkey());
  showKeyEquivalent(*hotkey, deck.hotkey);
  menu->addItem(std::move(hotkey));
  menu->addItem(ui::MenuItem::separator());
  auto dissolve = sending(texts.dissolve(), perform, DeckCommand::dissolve());
  dissolve->toolTip = texts.dissolveHelp();
  menu->addItem(std::move(dissolve));
  return menu;
}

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
