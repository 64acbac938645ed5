#include "Platform/UI/Model/Menus.hpp"

#include <algorithm>
#include <cmath>

#include "Platform/UI/Model/MenuSession.hpp"
#include "Platform/UI/Model/View.hpp"

namespace zelvora::ui {
namespace {

// The system's menu metrics: the font of item titles, the check-mark column before a title, the
// space after it (with a submenu's arrow) and the height of an item, of a separator and of the
// menu's top and bottom insets.
constexpr FontSpec kMenuFont{14, FontWeight::regular, FontDesign::standard};
constexpr double kCheckColumn = 22;
constexpr double kTrailing = 22;
constexpr double kSubmenuArrow = 16;
constexpr double kItemHeight = 22;
constexpr double kSeparatorHeight = 11;
constexpr double kVerticalInset = 5;

}  // namespace

Size Menus::size(const Menu& menu) const {
  if (auto shown = backend_.menuSize(menu)) return *shown;
  double titles = 0;
  double height = 2 * kVerticalInset;
  for (const auto& item : menu.items()) {
    if (item->kind == MenuItemKind::separator) {
      height += kSeparatorHeight;
      continue;
    }
    height += kItemHeight;
    const double arrow = item->submenu ? kSubmenuArrow : 0;
    titles = std::max(titles, measurer_.size(item->title, kMenuFont).width + arrow);
  }
  return {std::ceil(kCheckColumn + titles + kTrailing), height};
}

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
