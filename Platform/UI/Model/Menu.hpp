// Menu and MenuItem: a menu as data. An item keeps its kind, title, action (read when the item is
// chosen), state, enabled flag, tooltip, image (a symbol name or a picture of its own), submenu,
// subtitle and a key equivalent that is only displayed. A menu may rebuild itself in menuNeedsUpdate just before it opens; with
// automatic enabling, an item is enabled when it has an action or a submenu. The capability flags
// say whether section headers and subtitles can be shown, so both forms of a menu can be tested.
// Main actor only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/UI/Model/Image.hpp"

namespace zelvora::ui {

class Menu;

enum class MenuItemKind { normal, separator, sectionHeader };
enum class MenuItemState { off, on, mixed };

struct MenuItem {
  MenuItemKind kind = MenuItemKind::normal;
  std::string title;
  std::function<void()> action;
  MenuItemState state = MenuItemState::off;
  bool isEnabled = true;
  std::string toolTip;
  std::string imageName;  // a symbol name, empty for none
  ImageRef image;         // a picture of the item's own (a coloured dot, say); shown instead of imageName
  std::shared_ptr<Menu> submenu;
  std::string subtitle;
  // Shown beside the title only; pressing it does nothing by itself.
  std::string keyEquivalent;
  std::uint32_t keyEquivalentModifierMask = 0;
  // Anything the owner wants to find the item by.
  std::string identifier;

  static std::shared_ptr<MenuItem> make(std::string title, std::function<void()> action = {});
  static std::shared_ptr<MenuItem> separator();
  static std::shared_ptr<MenuItem> sectionHeader(std::string title);
};

class Menu : public std::enable_shared_from_this<Menu> {
 public:
  explicit Menu(std::string title = {}) : title_(std::move(title)) {}

  const std::string& title() const { return title_; }
  const std::vector<std::shared_ptr<MenuItem>>& items() const { return items_; }
  void addItem(std::shared_ptr<MenuItem> item);
  void insertItem(std::shared_ptr<MenuItem> item, std::size_t index);
  // A section header titled `title`; where this menu cannot show headers, a disabled item with the
  // same title stands in for it.
  void addSectionHeader(std::string title);
  void removeAllItems() { items_.clear(); }
  std::shared_ptr<MenuItem> item(const std::string& title) const;

  bool autoenablesItems = true;
  bool supportsSectionHeaders = true;
  bool supportsSubtitles = true;
  // Runs just before the menu opens (and before a submenu opens); may rebuild the items.
  std::function<void(Menu&)> menuNeedsUpdate;

  // Whether the item can be chosen now, under this menu's enabling rule.
  bool isItemEnabled(const MenuItem& item) const;
  // Runs menuNeedsUpdate here and in every submenu below.
  void prepareForDisplay();

 private:
  std::string title_;
  std::vector<std::shared_ptr<MenuItem>> items_;
  bool preparing_ = false;  // a submenu that leads back here is prepared once
};

}  // namespace zelvora::ui
