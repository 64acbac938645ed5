// ManagerWindowController: owns the application's one manager window, an ordinary titled window
// (with a taskbar entry while shown) whose content is the manager split view. The window is made
// on the first show() and kept for the controller's life; its frame is remembered in the user
// defaults under "PinManagerWindow" (read when it is made, written on every move and resize).
// Showing activates the application; the owner hears every change of visibility through
// onVisibilityChange, and can hide the window for the length of a pick. Main actor only.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "PinUI/L10n.hpp"
#include "PinUI/ManagerModel.hpp"
#include "PinUI/ManagerSplitViewController.hpp"
#include "Platform/Foundation/UserDefaults.hpp"
#include "Platform/UI/Model/UiContext.hpp"

namespace zelvora {

class ManagerWindowController {
 public:
  static constexpr Size defaultContentSize{960, 640};
  static constexpr Size minimumWindowSize{760, 480};
  static constexpr const char* frameAutosaveName = "PinManagerWindow";

  // Makes no window yet. `presenter` shows the sidebar's and the page's bodies on screen once the
  // window exists (none headless).
  ManagerWindowController(ui::UiContext& ui, ManagerModel& model, L10n& l10n, foundation::UserDefaults defaults,
                          ManagerPageViews pages = {}, ManagerBodyPresenter presenter = {});
  ~ManagerWindowController();
  ManagerWindowController(const ManagerWindowController&) = delete;
  ManagerWindowController& operator=(const ManagerWindowController&) = delete;

  // Shows the manager on `page`, making the window the first time; fronts it, activates the
  // application and reports visible, also when it was visible already.
  void show(ManagerPage page);
  // Orders a visible window out for the length of a pick, and remembers doing so.
  void hideForPicking();
  // Orders the window back only when hideForPicking() hid it and no show() came since.
  void restoreAfterPicking();

  bool isVisible() const;
  // The window once made, also while closed.
  std::shared_ptr<ui::Window> hostWindow() const { return window_; }
  // The content, once the window is made.
  ManagerSplitViewController* splitViewController() const { return split_.get(); }

  // Called with true when the window becomes visible, false when it stops being visible.
  std::function<void(bool)> onVisibilityChange;

 private:
  class Delegate;

  void makeWindow();
  void restoreFrame(ui::Window& window);
  void saveFrame();
  void reportVisibility(bool visible);
  void windowDidClose();
  void windowDidMiniaturize();
  void windowDidDeminiaturize();
  bool windowShouldZoom(ui::Window& window, const Rect& proposed);

  ui::UiContext& ui_;
  ManagerModel& model_;
  L10n& l10n_;
  foundation::UserDefaults defaults_;
  ManagerPageViews pages_;
  ManagerBodyPresenter presenter_;
  std::shared_ptr<Delegate> delegate_;
  std::shared_ptr<ManagerSplitViewController> split_;
  std::shared_ptr<ui::Window> window_;
  ui::ScheduledWork focusReset_;
  bool hiddenForPicking_ = false;
  // Frames are written only once the remembered one has been applied.
  bool autosaving_ = false;
};

}  // namespace zelvora
