#include "PinUI/DeckSectionHeader.hpp"

#include <algorithm>

#include "PinUI/DeckCommand.hpp"
#include "PinUI/DeckMenu.hpp"
#include "PinUI/DesignTokens.hpp"
#include "PinUI/HotkeyText.hpp"
#include "PinUI/L10nAccessors.hpp"
#include "PinUI/PinColors.hpp"
#include "PinUI/PinFonts.hpp"

namespace zelvora {

using namespace ui;

namespace {

// A menu item that sends `command` for the deck when chosen; the callbacks are read then.
std::shared_ptr<MenuItem> commandItem(const ManagerModel& model, const PinDeckID& deck, std::string title,
                                      DeckCommand command) {
  const ManagerModel* owner = &model;
  return MenuItem::make(std::move(title), [owner, deck, command = std::move(command)] {
    owner->actions().deckCommand(deck, command);
  });
}

}  // namespace

std::vector<DeckSectionHeader::ModeEntry> DeckSectionHeader::modes(const PinDeck& deck, const L10n& l10n) {
  const L10n::Deck texts(l10n);
  return {{DeckMode::docked(dockedItemPlacement(deck)), texts.modeDocked()},
          {DeckMode::pinned(), texts.modePinned()},
          {DeckMode::hidden(), texts.modeHidden()}};
}

std::shared_ptr<Menu> DeckSectionHeader::modeMenu() const {
  auto menu = std::make_shared<Menu>();
  menu->autoenablesItems = false;
  if (!deck) return menu;
  for (const ModeEntry& entry : modes(*deck, l10n)) {
    // Sent also when the deck is in that mode already.
    auto item = commandItem(model, deck->id, entry.title, DeckCommand::setMode(entry.mode));
    item->state = kind(entry.mode) == kind(deck->mode) ? MenuItemState::on : MenuItemState::off;
    menu->addItem(std::move(item));
  }
  return menu;
}

std::shared_ptr<Menu> DeckSectionHeader::commandMenu() const {
  auto menu = std::make_shared<Menu>();
  menu->autoenablesItems = false;
  if (!deck) return menu;
  const L10n::Deck texts(l10n);
  menu->addItem(commandItem(model, deck->id, texts.rename(), DeckCommand::rename()));
  menu->addItem(commandItem(model, deck->id, texts.hotkey(), DeckCommand::editHotkey()));
  menu->addItem(MenuItem::separator());
  menu->addItem(commandItem(model, deck->id, texts.dissolve(), DeckCommand::dissolve()));
  return menu;
}

bool DeckSectionHeader::takeDrop(const std::string& text) const {
  const std::vector<PinRow>& rows = model.rows();
  const auto found = std::find_if(rows.begin(), rows.end(), [&](const PinRow& row) { return row.id().description() == text; });
  if (found == rows.end()) return true;
  const std::optional<PinDeckID> target = deck ? std::optional<PinDeckID>(deck->id) : std::nullopt;
  if (found->spec.deckID == target) return true;
  model.actions().moveToDeck(found->id(), target);
  return true;
}

ViewNode DeckSectionHeader::body(const DeclarativeEnvironment&) const {
  const L10n::Deck texts(l10n);
  const std::string title = deck && deck->name ? *deck->name : texts.managerOtherPins();
  std::vector<ViewNode> parts;
  // The name and count take whatever the menus leave (which puts the menus at the trailing end);
  // the name is cut short only when it must be.
  parts.push_back(HStack({Text(title).withFont(PinFont::headline()).withForeground(PinColor::textPrimary()).withLineLimit(1).withId(titleId),
                          Text(std::to_string(count))
                              .withFont(PinFont::callout())
                              .withForeground(PinColor::textTertiary())
                              .withFixedSize()
                              .withId(countId)},
                         PinSpacing::xs)
                      .withFlexibleFrame(FlexibleFrame{.maxWidth = kUnbounded, .alignment = Alignment::leading()}));
  if (deck) {
    parts.push_back(PullDownMenu(stateTitle(deck->mode, l10n), modeMenu())
                        .withFont(PinFont::callout())
                        .withButtonStyle(ButtonStyle::borderless)
                        .withFixedSize()
                        .withId(modeMenuId));
    if (deck->hotkey) {
      parts.push_back(Text(displayString(*deck->hotkey, l10n))
                          .withFont(PinFont::callout())
                          .withForeground(PinColor::textSecondary())
                          .withId(hotkeyId));
    }
    parts.push_back(PullDownMenu("", commandMenu())
                        .withOverlay(SymbolImage("ellipsis").withFont(PinFont::callout()))
                        .withAccessibilityLabel("ellipsis")
                        .withButtonStyle(ButtonStyle::borderless)
                        .withMenuIndicatorHidden()
                        .withFixedSize()
                        .withId(commandMenuId));
  }
  const std::function<bool(const std::string&)> drop = [header = *this](const std::string& text) { return header.takeDrop(text); };
  auto stack = HStack(std::move(parts), PinSpacing::xs)
                   .withPadding(EdgeInsets{.top = PinSpacing::sm, .leading = PinSpacing::sm, .bottom = PinSpacing::xxs, .trailing = PinSpacing::sm})
                   .withFlexibleFrame(FlexibleFrame{.maxWidth = kUnbounded})
                   .withOnDropText(drop)
                   .withOnDropTargeted(onTargeted);
  if (isTargeted) stack = std::move(stack).withBackground(PinColor::accentSoft()).withClip(PinRadius::sm);
  return stack;
}

}  // namespace zelvora
