// ManagerSplitViewController: the manager window's content: the sidebar of pages beside the
// selected page (a split view whose divider stays between 200 and 320 pt and never collapses the
// sidebar; the toolbar's toggle does), the "PinManager" toolbar whose show-or-hide and
// start-picking buttons appear only on the Pins page, the window title that always names the page,
// and the keyboard layer: one local monitor, installed while the content is on screen, that
// remembers which pane was last clicked and turns the arrow keys, Delete and Escape into page
// changes, selection moves, closing the selected pin and the end of a rename. Every decision goes
// out through the model. Main actor only.
#pragma once

#include <functional>
#include <memory>

#include "PinUI/L10n.hpp"
#include "PinUI/ManagerDetailView.hpp"
#include "PinUI/ManagerModel.hpp"
#include "PinUI/PinInteraction.hpp"
#include "Platform/UI/Model/SplitView.hpp"
#include "Platform/UI/Model/Toolbar.hpp"
#include "Platform/UI/Model/UiContext.hpp"

namespace zelvora {

// Shows a declarative body in a view of a window on screen (the Qt backend's showDeclarativeBody);
// headless, the body is only laid out.
using ManagerBodyPresenter =
    std::function<void(const ui::Window&, const std::shared_ptr<ui::View>&, ui::DeclarativeHost&)>;

class ManagerSplitViewController : public std::enable_shared_from_this<ManagerSplitViewController> {
 public:
  static constexpr double minimumSidebarWidth = 200;
  static constexpr double maximumSidebarWidth = 320;
  static constexpr const char* togglePinsID = "PinManager.togglePins";
  static constexpr const char* startPickingID = "PinManager.startPicking";
  static constexpr const char* toolbarIdentifier = "PinManager";
  // The identifier of the pin list's pane, by which clicks in the list are recognised (a view's
  // identifier, or the id of a node of the detail pane's body).
  static constexpr const char* pinListIdentifier = "PinManager.pinList";
  // Key codes.
  static constexpr std::uint16_t downArrowKey = 125;
  static constexpr std::uint16_t upArrowKey = 126;
  static constexpr std::uint16_t deleteKey = 51;
  static constexpr std::uint16_t forwardDeleteKey = 117;
  static constexpr std::uint16_t escapeKey = 53;

  static std::shared_ptr<ManagerSplitViewController> make(ui::UiContext& ui, ManagerModel& model, L10n& l10n,
                                                          ManagerPageViews pages = {});
  ManagerSplitViewController(ui::UiContext& ui, ManagerModel& model, L10n& l10n, ManagerPageViews pages);
  ~ManagerSplitViewController();
  ManagerSplitViewController(const ManagerSplitViewController&) = delete;
  ManagerSplitViewController& operator=(const ManagerSplitViewController&) = delete;

  // The content view: the toolbar over the split view.
  const std::shared_ptr<ui::View>& view() const { return view_; }
  ui::SplitView& splitView() const { return *split_; }
  ui::Toolbar& toolbar() const { return *toolbar_; }
  ui::DeclarativeHost& sidebarHost() const { return *sidebarHost_; }
  ui::DeclarativeHost& detailHost() const { return *detailHost_; }

  // Starts keeping the toolbar and `window`'s title in step with the model and the language.
  // Called once, by the window controller while it makes the window.
  void installToolbar(ui::Window& window);
  // Hands both bodies to `presenter` for `window` (once the content is the window's).
  void presentBodies(const ui::Window& window, const ManagerBodyPresenter& presenter);
  // Offers each body its pane's size (after the window or the divider changed it).
  void layoutBodies();

  // The content came on screen: the keyboard monitor is installed (once).
  void viewDidAppear();
  // The content leaves the screen: the monitor goes and the keyboard target is reset.
  void viewWillDisappear();

 private:
  enum class KeyboardTarget { none, sidebar, pinList };

  ui::MonitorAnswer handle(const ui::Event& event);
  ui::MonitorAnswer handleMouseDown(const ui::Event& event, ui::Window& window);
  ui::MonitorAnswer handleKeyDown(const ui::Event& event, ui::Window& window);
  // A click beside a sidebar row's content, moved into it with the same y; the event unchanged
  // when it is inside some row's content or beside no row.
  ui::MonitorAnswer movingIntoRowContent(const ui::Event& event) const;
  bool isInsidePinList(const ui::Event& event, ui::Window& window) const;
  void updateToolbar(ui::Window& window);
  void trackToolbar(std::weak_ptr<ui::Window> window);
  // Runs updateToolbar on a later turn, while both the controller and the window live.
  void scheduleToolbarUpdate(std::weak_ptr<ui::Window> window);
  ui::ToolbarItem makeItem(const std::string& identifier);

  ui::UiContext& ui_;
  ManagerModel& model_;
  L10n& l10n_;
  PinInteractionStates sidebarInteractions_;
  std::unique_ptr<ManagerDetailView> detailView_;
  std::shared_ptr<ui::View> view_;
  std::shared_ptr<ui::Toolbar> toolbar_;
  std::shared_ptr<ui::SplitView> split_;
  std::unique_ptr<ui::DeclarativeHost> sidebarHost_;
  std::unique_ptr<ui::DeclarativeHost> detailHost_;
  KeyboardTarget keyboardTarget_ = KeyboardTarget::none;
  std::optional<ui::Registration> eventMonitor_;
  std::shared_ptr<ui::ObservationTracking> toolbarTracking_;
  std::optional<LanguageObservation> languageObservation_;
  ui::ScheduledWork pendingToolbarUpdate_;
};

}  // namespace zelvora
