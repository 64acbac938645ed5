#include "Platform/UI/Model/StatusItem.hpp"

#include "Platform/UI/Model/Menus.hpp"
#include "Platform/UI/Model/UiBackend.hpp"

namespace zelvora::ui {

void StatusItem::setImage(std::string symbolName, bool isTemplate) {
  imageName_ = std::move(symbolName);
  isTemplate_ = isTemplate;
  backend_.statusItemChanged(*this);
}

void StatusItem::setAccessibilityTitle(std::string title) {
  accessibilityTitle_ = std::move(title);
  backend_.statusItemChanged(*this);
}

void StatusItem::setMenu(std::shared_ptr<Menu> menu) {
  menu_ = std::move(menu);
  backend_.statusItemChanged(*this);
}

void StatusItem::setHostedBySystem(bool hosted) {
  if (hostedBySystem_ == hosted) return;
  hostedBySystem_ = hosted;
  backend_.statusItemChanged(*this);
}

bool StatusItem::open() {
  if (!menu_) return false;
  // Hold the menu: the hook may replace it.
  auto menu = menu_;
  if (menuWillOpen) {
    auto hook = menuWillOpen;
    hook(*menu);
  }
  return menus_.popUp(menu_, nullptr, {}, nullptr);
}

}  // namespace zelvora::ui
