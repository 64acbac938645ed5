// PinListView: the manager's Pins page. Without pins it invites the user to start picking (with the
// start-picking hotkey in its text when there is one); with pins it is a split: the pin list column
// (the pane "PinManager.pinList", by which the keyboard layer knows clicks in the list) beside the
// selected pin's detail, with a 1 pt divider between them that the user drags. The split's widths
// follow PinListSplitLayout, made anew each time the pins come back after the page was empty. The
// page reads the size its host offers it, so a resize lays the split out again. Main actor only.
#pragma once

#include <optional>
#include <set>
#include <string>

#include "PinUI/AppIconCache.hpp"
#include "PinUI/FrozenTimeFormat.hpp"
#include "PinUI/L10n.hpp"
#include "PinUI/ManagerDetailView.hpp"
#include "PinUI/ManagerModel.hpp"
#include "PinUI/ManagerSplitViewController.hpp"
#include "PinUI/PinInteraction.hpp"
#include "PinUI/PinListSplitLayout.hpp"
#include "Platform/UI/Model/Observation.hpp"
#include "Platform/UI/Model/UiContext.hpp"
#include "Platform/UI/Model/ViewNode.hpp"

namespace zelvora {

class PinListView {
 public:
  // The keyboard layer knows clicks in the list by it.
  static constexpr const char* listPaneIdentifier = ManagerSplitViewController::pinListIdentifier;
  static constexpr const char* dividerId = "PinManager.pinList.divider";
  static constexpr const char* detailPaneId = "PinManager.pinDetail";
  static constexpr const char* emptyStateId = "PinManager.empty";
  static constexpr const char* emptyDescriptionId = "PinManager.empty.detail";
  static constexpr const char* startPickingId = "PinManager.empty.startPicking";
  static constexpr double dividerThickness = 1;
  // How far beside the divider a press still takes it.
  static constexpr double dividerGrip = 3;

  // Everything passed outlives the view.
  PinListView(ui::UiContext& ui, ManagerModel& model, const L10n& l10n, AppIconCache& icons, const FrozenTimeFormat& times);
  PinListView(const PinListView&) = delete;
  PinListView& operator=(const PinListView&) = delete;

  ui::ViewNode body(const ui::DeclarativeEnvironment& environment);

  // The text under the empty state's title.
  std::string emptyDescription() const;
  // The split's width rules while the split shows; none while the page is empty.
  const PinListSplitLayout* splitLayout() const { return split_ ? &*split_ : nullptr; }

 private:
  ui::ViewNode emptyState(const ui::DeclarativeEnvironment& environment) const;
  ui::ViewNode split(const ui::DeclarativeEnvironment& environment);
  ui::ViewNode divider();
  void dividerPressed(bool down);
  void dividerDragged(double distance);

  ui::UiContext& ui_;
  ManagerModel& model_;
  const L10n& l10n_;
  AppIconCache& icons_;
  const FrozenTimeFormat& times_;
  PinInteractionStates interactions_;
  ui::Observed<std::set<std::string>> targetedHeaders_;
  // Written after a divider drag was kept, so that the page lays the split out again.
  ui::Observed<int> dividerMoves_;
  std::optional<PinListSplitLayout> split_;
  // The split as last laid out, and the list's width when the divider was pressed.
  double splitWidth_ = 0;
  double listWidth_ = 0;
  double dragStartWidth_ = 0;
};

// The Pins page shown by `pins`, every other page by `others`.
ManagerPageViews withPinsPage(PinListView& pins, ManagerPageViews others = {});

}  // namespace zelvora
