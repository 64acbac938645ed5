#include "PinUI/PinMenuEntry.hpp"

#include <memory>
#include <utility>

namespace zelvora {

std::shared_ptr<ui::MenuItem> menuItem(const PinMenuEntry::Item& entry, const PinActionSink& send) {
  auto item = ui::MenuItem::make(entry.title, [send, action = entry.action] { send(action); });
  if (entry.isOn) item->state = *entry.isOn ? ui::MenuItemState::on : ui::MenuItemState::off;
  item->isEnabled = entry.isEnabled;
  item->toolTip = entry.toolTip.value_or(std::string());
  return item;
}

namespace {

std::shared_ptr<ui::MenuItem> makeSubmenuItem(const PinMenuEntry::Submenu& entry, const PinActionSink& send) {
  auto submenu = std::make_shared<ui::Menu>(entry.title);
  submenu->autoenablesItems = false;
  for (const auto& nested : entry.entries) add(*submenu, nested, send);
  auto item = ui::MenuItem::make(entry.title);
  item->submenu = std::move(submenu);
  return item;
}

}  // namespace

PinMenuEntry PinMenuEntry::item(std::string title, std::optional<bool> isOn, bool isEnabled,
                                std::optional<std::string> toolTip, PinAction action) {
  return PinMenuEntry(Item{std::move(title), isOn, isEnabled, std::move(toolTip), std::move(action)});
}

PinMenuEntry PinMenuEntry::submenu(std::string title, std::vector<PinMenuEntry> entries) {
  return PinMenuEntry(Submenu{std::move(title), std::move(entries)});
}

PinMenuEntry PinMenuEntry::separator() { return PinMenuEntry(Separator{}); }

std::optional<PinMenuEntry::ItemInfo> PinMenuEntry::itemInfo() const {
  const Item* item = as<Item>();
  if (item == nullptr) return std::nullopt;
  return ItemInfo{item->title, item->isOn.value_or(false), item->isEnabled, item->toolTip, item->action};
}

std::optional<PinMenuEntry::SubmenuInfo> PinMenuEntry::submenuInfo() const {
  const Submenu* submenu = as<Submenu>();
  if (submenu == nullptr) return std::nullopt;
  std::vector<PinMenuChoice> choices;
  for (std::size_t index = 0; index < submenu->entries.size(); ++index) {
    if (auto info = submenu->entries[index].itemInfo()) {
      choices.push_back(PinMenuChoice{index, std::move(info->title), info->isOn, info->isEnabled,
                                      std::move(info->toolTip), std::move(info->action)});
    }
  }
  if (choices.empty()) return std::nullopt;
  PinMenuChoice selected = choices.front();
  for (const auto& choice : choices) {
    if (choice.isOn) {
      selected = choice;
      break;
    }
  }
  return SubmenuInfo{submenu->title, std::move(choices), std::move(selected)};
}

void add(ui::Menu& menu, const std::optional<PinMenuEntry>& entry, const PinActionSink& send) {
  if (!entry) return;
  if (const auto* item = entry->as<PinMenuEntry::Item>()) {
    menu.addItem(menuItem(*item, send));
  } else if (const auto* submenu = entry->as<PinMenuEntry::Submenu>()) {
    menu.addItem(makeSubmenuItem(*submenu, send));
  } else {
    menu.addItem(ui::MenuItem::separator());
  }
}

}  // namespace zelvora
