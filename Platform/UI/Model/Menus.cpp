#include "Platform/UI/Model/Menus.hpp"

#include "Platform/UI/Model/MenuSession.hpp"
#include "Platform/UI/Model/View.hpp"

namespace zelvora::ui {

bool Menus::popUp(const std::shared_ptr<Menu>& menu, const MenuItem* /*positioning*/, Point location, const View* view) {
  Point inScreen = location;
  if (view) {
    auto converted = view->convertToScreen(location);
    if (!converted) return false;  // a view in no window has nowhere to show a menu
    inScreen = *converted;
  }
  return run(menu, inScreen);
}

bool Menus::popUpContextMenu(const std::shared_ptr<Menu>& menu, const Event& event) {
  return run(menu, event.locationInScreen);
}

bool Menus::run(const std::shared_ptr<Menu>& menu, Point locationInScreen) {
  if (!menu) return false;
  menu->prepareForDisplay();
  MenuSession session(menu, locationInScreen);
  backend_.menuShown(*menu, locationInScreen);
  {
    ModalSessions::Scope scope(sessions_);
    runner_.runMenu(session);
    if (!session.isEnded()) session.dismiss();
  }
  auto chosen = session.chosen();
  if (!chosen) return false;
  // Copy: the action may rebuild the menu and drop the item.
  auto action = chosen->action;
  if (action) action();
  return true;
}

}  // namespace zelvora::ui
