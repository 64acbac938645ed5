#include "Platform/UI/Model/MenuSession.hpp"

namespace zelvora::ui {

bool MenuSession::choose(const std::vector<std::string>& titlePath) {
  if (ended_ || titlePath.empty()) return false;
  const Menu* current = menu_.get();
  for (std::size_t step = 0; step < titlePath.size(); ++step) {
    auto item = current->item(titlePath[step]);
    if (!item || !current->isItemEnabled(*item)) return false;
    if (step + 1 == titlePath.size()) {
      if (item->submenu) return false;  // a submenu opens; it is not chosen
      chosen_ = std::move(item);
      ended_ = true;
      return true;
    }
    if (!item->submenu) return false;
    current = item->submenu.get();
  }
  return false;
}

bool MenuSession::choose(const std::shared_ptr<MenuItem>& item) {
  if (ended_ || !item || item->submenu || !contains(*menu_, *item)) return false;
  chosen_ = item;
  ended_ = true;
  return true;
}

bool MenuSession::contains(const Menu& menu, const MenuItem& item) const {
  for (const auto& candidate : menu.items()) {
    if (candidate.get() == &item) return menu.isItemEnabled(item);
    if (candidate->submenu && candidate->submenu.get() != &menu && menu.isItemEnabled(*candidate) &&
        contains(*candidate->submenu, item)) {
      return true;
    }
  }
  return false;
}

}  // namespace zelvora::ui
