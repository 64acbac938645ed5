// ModalDrivers: the modal runner of tests. Each session (menu, alert, save panel, drag) is handed to
// the next driver queued for its kind; a driver may move the project clock inside the session
// (posted work and common-mode timers run, default-mode ticks wait) and then ends it. A driver that
// returns without ending the session dismisses it, and with no driver queued the session ends at
// once (menu dismissed, alert answered with its first button, save panel cancelled, drag
// cancelled), so no test can hang. Every alert and save panel shown is kept. Test thread only.
#pragma once

#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Runtime/testing/TestEnv.hpp"
#include "Platform/UI/Model/Drag.hpp"
#include "Platform/UI/Model/MenuSession.hpp"
#include "Platform/UI/Model/ModalRunner.hpp"

namespace zelvora::ui::testing {

// What a driver can do with the clock while its session is open.
class SessionClock {
 public:
  explicit SessionClock(runtime::TestEnv& env) : env_(env) {}
  void advance(runtime::Duration duration) { env_.advance(duration); }
  void runUntilIdle() { env_.runUntilIdle(); }

 private:
  runtime::TestEnv& env_;
};

using MenuDriver = std::function<void(MenuSession&, SessionClock&)>;
using AlertDriver = std::function<AlertResult(const AlertSpec&, SessionClock&)>;
using SavePanelDriver = std::function<std::optional<std::filesystem::path>(const SavePanelSpec&, SessionClock&)>;
using DragDriver = std::function<void(DragSession&, SessionClock&)>;

class ModalDrivers final : public ModalRunner {
 public:
  explicit ModalDrivers(runtime::TestEnv& env) : clock_(env) {}

  void onNextMenu(MenuDriver driver) { menus_.push_back(std::move(driver)); }
  // Shorthand: the next menu chooses the item at `titlePath`.
  void chooseInNextMenu(std::vector<std::string> titlePath);
  void onNextAlert(AlertDriver driver) { alerts_.push_back(std::move(driver)); }
  // Shorthand: the next alert answers the button at `buttonIndex` (0 → 1000).
  void answerNextAlert(int buttonIndex, std::string text = {});
  void onNextSavePanel(SavePanelDriver driver) { savePanels_.push_back(std::move(driver)); }
  void answerNextSavePanel(std::optional<std::filesystem::path> path);
  void onNextDrag(DragDriver driver) { drags_.push_back(std::move(driver)); }

  // Everything shown so far, in order.
  const std::vector<std::vector<std::string>>& menusShown() const { return menusShown_; }
  const std::vector<AlertSpec>& alertsShown() const { return alertsShown_; }
  const std::vector<SavePanelSpec>& savePanelsShown() const { return savePanelsShown_; }
  // Drivers queued but never used.
  std::size_t unusedDrivers() const { return menus_.size() + alerts_.size() + savePanels_.size() + drags_.size(); }

  void runMenu(MenuSession& session) override;
  AlertResult runAlert(const AlertSpec& spec) override;
  std::optional<std::filesystem::path> runSavePanel(const SavePanelSpec& spec) override;
  void runDrag(DragSession& session) override;

 private:
  SessionClock clock_;
  std::deque<MenuDriver> menus_;
  std::deque<AlertDriver> alerts_;
  std::deque<SavePanelDriver> savePanels_;
  std::deque<DragDriver> drags_;
  std::vector<std::vector<std::string>> menusShown_;
  std::vector<AlertSpec> alertsShown_;
  std::vector<SavePanelSpec> savePanelsShown_;
};

}  // namespace zelvora::ui::testing
