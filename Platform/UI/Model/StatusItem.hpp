// StatusItem: the application's item in the system's status area: a template symbol image, an
// accessibility text and a menu, rebuilt by the will-open hook at every opening. Whether a status
// area hosts it is the backend's to say. Main actor only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "Platform/UI/Model/Menu.hpp"

namespace zelvora::ui {

class Menus;
class UiBackend;

class StatusItem {
 public:
  StatusItem(Menus& menus, UiBackend& backend) : menus_(menus), backend_(backend) {}

  const std::string& imageName() const { return imageName_; }
  bool isTemplateImage() const { return isTemplate_; }
  void setImage(std::string symbolName, bool isTemplate = true);
  const std::string& accessibilityTitle() const { return accessibilityTitle_; }
  void setAccessibilityTitle(std::string title);
  const std::shared_ptr<Menu>& menu() const { return menu_; }
  void setMenu(std::shared_ptr<Menu> menu);
  // Runs at every opening, before the menu shows; it may rebuild the menu.
  std::function<void(Menu&)> menuWillOpen;

  bool isHostedBySystem() const { return hostedBySystem_; }
  void setHostedBySystem(bool hosted);

  // The user clicked the item: the hook rebuilds the menu, which then opens modally. True when an
  // item was chosen.
  bool open();

 private:
  Menus& menus_;
  UiBackend& backend_;
  std::string imageName_;
  bool isTemplate_ = true;
  std::string accessibilityTitle_;
  std::shared_ptr<Menu> menu_;
  bool hostedBySystem_ = true;
};

}  // namespace zelvora::ui
