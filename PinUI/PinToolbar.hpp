// PinToolbar: a pin window's hover toolbar: the capsule of buttons in its own HUD panel just above
// (or below, or inside) the pin. It picks its primary control from the pin's state, shows a frozen
// pin's time, places itself beside the pin away from other pins, opens the card menu from its more
// button and reports every command through onAction. When it shows and hides is its owner's
// business. Main actor only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "PinCore/PinEvent.hpp"
#include "PinCore/PinOperations.hpp"
#include "PinCore/PinSpec.hpp"
#include "PinUI/FrozenTimeFormat.hpp"
#include "PinUI/HUDFloatingPanel.hpp"
#include "PinUI/L10n.hpp"
#include "PinUI/PinAction.hpp"
#include "PinUI/PinToolbarPlacement.hpp"
#include "PinUI/PinToolbarPrimary.hpp"
#include "PinUI/ToolbarCapsuleView.hpp"
#include "Platform/UI/Model/UiContext.hpp"

namespace zelvora {

class PinToolbar final : public std::enable_shared_from_this<PinToolbar> {
  struct MadeByMake {};

 public:
  // The inputs of the last placement, kept for placing again after the capsule's width changed.
  struct Placement {
    Rect pin;
    std::optional<Rect> visibleFrame;
    std::vector<Rect> obstacles;
  };

  // Frozen times are written in `frozenTimeZone` (the system's when empty). `ui` and `l10n`
  // outlive the toolbar.
  static std::shared_ptr<PinToolbar> make(ui::UiContext& ui, const L10n& l10n, std::string_view frozenTimeZone = {});

  // Only make() can call it (its key is private), so that every toolbar has its panel.
  PinToolbar(ui::UiContext& ui, const L10n& l10n, std::string_view frozenTimeZone, MadeByMake);

  // Receives every command of the toolbar.
  std::function<void(const PinAction&)> onAction;
  // Builds the card menu for the more button; without it the more button does nothing.
  std::function<std::shared_ptr<ui::Menu>()> menuProvider;
  // The capsule's screen frame while shown, none once hidden.
  std::function<void(std::optional<Rect>)> onFrameChange;
  // Whether the pointer is over the toolbar; the owner keeps the toolbar open meanwhile.
  void setOnHoverChange(std::function<void(bool)> onHoverChange);

  // True while the card menu from the more button is on show.
  bool isMenuOpen() const { return isMenuOpen_; }

  // Setting the state or the snapshot re-evaluates the primary control only when the value
  // changes (snapshots compare size and time); the other three always do.
  PinState state() const { return state_; }
  void setState(PinState state);
  bool isWebInteractive() const { return isWebInteractive_; }
  void setWebInteractive(bool isWebInteractive);
  const PinOperationAvailability& sourceAvailability() const { return sourceAvailability_; }
  void setSourceAvailability(PinOperationAvailability availability);
  bool isWebExpanded() const { return isWebExpanded_; }
  void setWebExpanded(bool isWebExpanded);
  const std::optional<FrozenSnapshot>& frozenSnapshot() const { return frozenSnapshot_; }
  void setFrozenSnapshot(std::optional<FrozenSnapshot> snapshot);
  // While a frozen image is refreshed, the refresh button is disabled.
  bool isRefreshingFrozen() const { return isRefreshingFrozen_; }
  void setRefreshingFrozen(bool isRefreshing);

  const std::shared_ptr<HUDFloatingPanel>& floating() const { return floating_; }
  const std::shared_ptr<ToolbarCapsuleView>& bar() const { return bar_; }
  const std::optional<Placement>& placement() const { return placement_; }
  PinToolbarPlacement::Edge edge() const { return edge_; }
  // The primary control shown now.
  PinToolbarPrimary primary() const { return primary_; }

  // Shows the toolbar beside the pin panel `beside` as a child of `parent`, placed as `place`
  // does, and reports its frame.
  void show(const Rect& beside, const std::shared_ptr<ui::Window>& parent, std::optional<Rect> screenVisibleFrame,
            std::vector<Rect> obstacles);
  // Places the capsule beside the pin (its owner calls it again when the pin moves or resizes);
  // without a visible frame, that of the screen holding the pin's centre, else the first screen's.
  void place(const Rect& beside, std::optional<Rect> screenVisibleFrame, std::vector<Rect> obstacles);
  // Drops the controls' hover looks and hides the panel; reports none when it was shown.
  void hide(bool animated);
  void refreshLanguage();

  bool isShown() const { return floating_->isShown(); }
  // The capsule's own frame: the panel's inset by the HUD margin.
  Rect contentFrame() const;

 private:
  void refreshPrimary();
  std::optional<std::string> frozenTimeText() const;
  HUDFloatingPanel::Pivot pivot() const;
  void tapped(ToolbarCapsuleView::Slot slot, ui::View& sender);
  void showMenu(ui::View& sender);
  void send(const PinAction& action);

  ui::UiContext& ui_;
  const L10n& l10n_;
  std::unique_ptr<FrozenTimeFormat> frozenTimes_;
  bool isMenuOpen_ = false;
  PinState state_ = PinState::binding;
  bool isWebInteractive_ = false;
  PinOperationAvailability sourceAvailability_ = PinOperationAvailability::allowed();
  bool isWebExpanded_ = false;
  std::optional<FrozenSnapshot> frozenSnapshot_;
  bool isRefreshingFrozen_ = false;
  PinToolbarPrimary primary_ = PinToolbarPrimary::showSourceWindow;
  std::shared_ptr<HUDFloatingPanel> floating_;
  std::shared_ptr<ToolbarCapsuleView> bar_;
  std::optional<Placement> placement_;
  PinToolbarPlacement::Edge edge_ = PinToolbarPlacement::Edge::above;
};

}  // namespace zelvora
