// PinMenuEntry: one command or setting of a pin, as data: an item (a command, or a switch with a
// check mark), a titled submenu of further entries, or a separator. The same entries become the
// card menu's items (add) and the detail pane's switches, buttons and pop-up buttons (itemInfo,
// submenuInfo). Each item carries the PinAction that choosing it sends. A menu item that runs a
// closure is the interface model's own ui::MenuItem::make(title, handler). Main executor.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "PinUI/PinAction.hpp"
#include "Platform/UI/Model/Menu.hpp"

namespace zelvora {

// Where a chosen entry's action goes.
using PinActionSink = std::function<void(const PinAction&)>;

// One choice of a submenu as the detail pane offers it. Equal (and hashed) by index and title only.
struct PinMenuChoice {
  std::size_t index = 0;  // the entry's position in its submenu, separators and submenus counted
  std::string title;
  bool isOn = false;
  bool isEnabled = true;
  std::optional<std::string> toolTip;
  PinAction action;

  friend bool operator==(const PinMenuChoice& left, const PinMenuChoice& right) {
    return left.index == right.index && left.title == right.title;
  }
};

class PinMenuEntry {
 public:
  struct Item {
    std::string title;
    std::optional<bool> isOn;  // none: no check mark at all
    bool isEnabled = true;
    std::optional<std::string> toolTip;
    PinAction action;
  };
  struct Submenu {
    std::string title;
    std::vector<PinMenuEntry> entries;
  };
  struct Separator {};
  using Value = std::variant<Item, Submenu, Separator>;

  static PinMenuEntry item(std::string title, std::optional<bool> isOn, bool isEnabled,
                           std::optional<std::string> toolTip, PinAction action);
  static PinMenuEntry submenu(std::string title, std::vector<PinMenuEntry> entries);
  static PinMenuEntry separator();

  const Value& value() const { return value_; }
  template <typename Case>
  const Case* as() const {
    return std::get_if<Case>(&value_);
  }

  // An item's values, with no check mark read as off; none for submenus and separators.
  struct ItemInfo {
    std::string title;
    bool isOn = false;
    bool isEnabled = true;
    std::optional<std::string> toolTip;
    PinAction action;
  };
  std::optional<ItemInfo> itemInfo() const;

  // A submenu's items as choices, and the one selected: the first that is on, else the first.
  // None for items, separators and submenus without any item.
  struct SubmenuInfo {
    std::string title;
    std::vector<PinMenuChoice> choices;
    PinMenuChoice selected;
  };
  std::optional<SubmenuInfo> submenuInfo() const;

 private:
  explicit PinMenuEntry(Value value) : value_(std::move(value)) {}

  Value value_;
};

// The menu item of one item entry: choosing it calls send with the entry's action; its state is
// set only when the entry has a check mark.
std::shared_ptr<ui::MenuItem> menuItem(const PinMenuEntry::Item& entry, const PinActionSink& send);

// Appends the entry's menu items: nothing for none; a separator; for a submenu an item whose menu
// (no automatic enabling) holds its entries; for an item, one whose handler calls send with the
// action, with its state set only when the entry has a check mark, its enabled flag and tooltip.
// The enabled flags only count in a menu that does not enable its items automatically.
void add(ui::Menu& menu, const std::optional<PinMenuEntry>& entry, const PinActionSink& send);

}  // namespace zelvora

template <>
struct std::hash<zelvora::PinMenuChoice> {
  std::size_t operator()(const zelvora::PinMenuChoice& choice) const noexcept {
    return std::hash<std::size_t>{}(choice.index) ^ (std::hash<std::string>{}(choice.title) << 1);
  }
};
