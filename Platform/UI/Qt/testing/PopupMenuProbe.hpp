// PopupMenuProbe: reads and drives the next pop-up menu from inside the modal session that shows
// it, for tests outside the backend: once the menu is open it records every action (submenus
// included), then chooses the top-level action with the given text by the keyboard, or closes the
// menu without a choice. A menu still open after ten seconds is closed, so a stuck session fails
// instead of hanging. Arm it before opening the menu and keep it until the opening returns.
// GUI thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QObject;

namespace zelvora::ui::qt::testing {

// One action of a shown menu as Qt holds it.
struct ShownMenuAction {
  std::string text;
  bool isSeparator = false;
  bool isCheckable = false;
  bool isChecked = false;
  bool isEnabled = true;
  std::string toolTip;  // Qt answers the action's text when it has no tooltip of its own
  bool hasSubmenu = false;
  std::vector<ShownMenuAction> submenu;
};

class PopupMenuProbe {
 public:
  explicit PopupMenuProbe(std::optional<std::string> choice = std::nullopt);
  ~PopupMenuProbe();
  PopupMenuProbe(const PopupMenuProbe&) = delete;
  PopupMenuProbe& operator=(const PopupMenuProbe&) = delete;

  bool sawMenu() const { return sawMenu_; }
  // Whether the menu shows its actions' tooltips.
  bool toolTipsVisible() const { return toolTipsVisible_; }
  const std::vector<ShownMenuAction>& actions() const { return actions_; }
  // Whether the action to choose was found and enabled, and so chosen.
  bool chose() const { return chose_; }

 private:
  void inspectOpenMenu();

  std::optional<std::string> choice_;
  std::unique_ptr<QObject> timers_;  // ends the pending timers with the probe
  bool sawMenu_ = false;
  bool toolTipsVisible_ = false;
  bool chose_ = false;
  std::vector<ShownMenuAction> actions_;
};

}  // namespace zelvora::ui::qt::testing
