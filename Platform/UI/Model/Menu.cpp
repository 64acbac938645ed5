#include "Platform/UI/Model/Menu.hpp"

#include <algorithm>

namespace zelvora::ui {

std::shared_ptr<MenuItem> MenuItem::make(std::string title, std::function<void()> action) {
  auto item = std::make_shared<MenuItem>();
  item->title = std::move(title);
  item->action = std::move(action);
  return item;
}

std::shared_ptr<MenuItem> MenuItem::separator() {
  auto item = std::make_shared<MenuItem>();
  item->kind = MenuItemKind::separator;
  return item;
}

std::shared_ptr<MenuItem> MenuItem::sectionHeader(std::string title) {
  auto item = std::make_shared<MenuItem>();
  item->kind = MenuItemKind::sectionHeader;
  item->title = std::move(title);
  return item;
}

void Menu::addItem(std::shared_ptr<MenuItem> item) {
  if (item) items_.push_back(std::move(item));
}

void Menu::addSectionHeader(std::string title) {
  if (supportsSectionHeaders) {
    addItem(MenuItem::sectionHeader(std::move(title)));
    return;
  }
  auto item = MenuItem::make(std::move(title));
  item->isEnabled = false;
  addItem(std::move(item));
}

void Menu::insertItem(std::shared_ptr<MenuItem> item, std::size_t index) {
  if (!item) return;
  index = std::min(index, items_.size());
  items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(index), std::move(item));
}

std::shared_ptr<MenuItem> Menu::item(const std::string& title) const {
  for (const auto& item : items_) {
    if (item->title == title && item->kind == MenuItemKind::normal) return item;
  }
  return nullptr;
}

bool Menu::isItemEnabled(const MenuItem& item) const {
  if (item.kind != MenuItemKind::normal) return false;
  if (autoenablesItems) return static_cast<bool>(item.action) || item.submenu != nullptr;
  return item.isEnabled;
}

void Menu::prepareForDisplay() {
  if (preparing_) return;
  preparing_ = true;
  if (menuNeedsUpdate) {
    // Hold the hook: it may replace itself while it rebuilds the menu.
    auto hook = menuNeedsUpdate;
    hook(*this);
  }
  const auto items = items_;
  for (const auto& item : items) {
    if (item->submenu) item->submenu->prepareForDisplay();
  }
  preparing_ = false;
}

}  // namespace zelvora::ui
