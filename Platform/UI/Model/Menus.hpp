// Menus: opens pop-up and context menus as modal sessions. popUp returns only when the menu has
// closed; the chosen item's action has run by then. `size` says how large a menu shows, so that
// its owner can align it before opening it. Main actor only.
#pragma once

#include <memory>

#include "Platform/Geometry/Point.hpp"
#include "Platform/UI/Model/Event.hpp"
#include "Platform/UI/Model/Menu.hpp"
#include "Platform/UI/Model/ModalRunner.hpp"
#include "Platform/UI/Model/ModalSessions.hpp"
#include "Platform/UI/Model/TextMeasurer.hpp"
#include "Platform/UI/Model/UiBackend.hpp"

namespace zelvora::ui {

class View;

class Menus {
 public:
  Menus(ModalRunner& runner, ModalSessions& sessions, UiBackend& backend, const TextMeasurer& measurer)
      : runner_(runner), sessions_(sessions), backend_(backend), measurer_(measurer) {}

  // The size `menu` takes on screen: the backend's when it shows menus itself, else one worked
  // out from its items' titles in the menu font.
  Size size(const Menu& menu) const;

  // Opens `menu` at `location` (in `view`'s coordinates, or the screen's when `view` is null), with
  // `positioning` under the pointer when given. True when an item was chosen.
  bool popUp(const std::shared_ptr<Menu>& menu, const MenuItem* positioning, Point location, const View* view);
  // Opens `menu` where the event happened.
  bool popUpContextMenu(const std::shared_ptr<Menu>& menu, const Event& event);

 private:
  bool run(const std::shared_ptr<Menu>& menu, Point locationInScreen);

  ModalRunner& runner_;
  ModalSessions& sessions_;
  UiBackend& backend_;
  const TextMeasurer& measurer_;
};

}  // namespace zelvora::ui
