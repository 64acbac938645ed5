// MenuSession: one open pop-up menu while it is tracked. Whoever runs the session (the user through
// a backend, or a test's driver) ends it with choose(path) or dismiss(); the chosen item's action
// runs after the session, before popUp returns. Main actor only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Platform/Geometry/Point.hpp"
#include "Platform/UI/Model/Menu.hpp"

namespace zelvora::ui {

class MenuSession {
 public:
  MenuSession(std::shared_ptr<Menu> menu, Point locationInScreen)
      : menu_(std::move(menu)), location_(locationInScreen) {}

  const Menu& menu() const { return *menu_; }
  Point location() const { return location_; }

  // Chooses the item reached by following titles through submenus ({"Deck", "New deck"}); false,
  // and the session stays open, when no enabled item lies there.
  bool choose(const std::vector<std::string>& titlePath);
  // Chooses the item itself (a backend that maps its own widgets back to model items).
  bool choose(const std::shared_ptr<MenuItem>& item);
  void dismiss() { ended_ = true; }

  bool isEnded() const { return ended_; }
  const std::shared_ptr<MenuItem>& chosen() const { return chosen_; }

 private:
  bool contains(const Menu& menu, const MenuItem& item) const;

  std::shared_ptr<Menu> menu_;
  Point location_;
  std::shared_ptr<MenuItem> chosen_;
  bool ended_ = false;
};

}  // namespace zelvora::ui
