#include "PinUI/PinToolbar.hpp"

#include "PinUI/DesignTokens.hpp"

namespace zelvora {

using namespace ui;

namespace {

// 4 pt below the button, whichever way its coordinates run.
constexpr double kMenuDrop = 4;

}  // namespace

std::shared_ptr<PinToolbar> PinToolbar::make(UiContext& ui, const L10n& l10n, std::string_view frozenTimeZone) {
  auto toolbar = std::make_shared<PinToolbar>(ui, l10n, frozenTimeZone, MadeByMake{});
  toolbar->floating_->setContent(toolbar->bar_);
  std::weak_ptr<PinToolbar> weak = toolbar;
  toolbar->bar_->onTap = [weak](ToolbarCapsuleView::Slot slot, View& sender) {
    if (auto self = weak.lock()) self->tapped(slot, sender);
  };
  toolbar->refreshPrimary();
  return toolbar;
}

PinToolbar::PinToolbar(UiContext& ui, const L10n& l10n, std::string_view frozenTimeZone, MadeByMake)
    : ui_(ui),
      l10n_(l10n),
      frozenTimes_(frozenTimeZone.empty() ? std::make_unique<FrozenTimeFormat>()
                                          : std::make_unique<FrozenTimeFormat>(frozenTimeZone)),
      floating_(HUDFloatingPanel::make(ui)),
      bar_(ToolbarCapsuleView::make(ui, l10n)) {}

void PinToolbar::setOnHoverChange(std::function<void(bool)> onHoverChange) {
  floating_->root()->onHoverChange = std::move(onHoverChange);
}

void PinToolbar::setState(PinState state) {
  if (state == state_) return;
  state_ = state;
  refreshPrimary();
}

void PinToolbar::setWebInteractive(bool isWebInteractive) {
  isWebInteractive_ = isWebInteractive;
  refreshPrimary();
}

void PinToolbar::setSourceAvailability(PinOperationAvailability availability) {
  sourceAvailability_ = std::move(availability);
  refreshPrimary();
}

void PinToolbar::setWebExpanded(bool isWebExpanded) {
  isWebExpanded_ = isWebExpanded;
  refreshPrimary();
}

void PinToolbar::setFrozenSnapshot(std::optional<FrozenSnapshot> snapshot) {
  if (snapshot == frozenSnapshot_) return;
  frozenSnapshot_ = std::move(snapshot);
  refreshPrimary();
}

void PinToolbar::setRefreshingFrozen(bool isRefreshing) {
  if (isRefreshing == isRefreshingFrozen_) return;
  isRefreshingFrozen_ = isRefreshing;
  bar_->refreshFrozenButton()->setEnabled(!isRefreshing);
}

std::optional<std::string> PinToolbar::frozenTimeText() const {
  if (!frozenSnapshot_) return std::nullopt;
  const Date now{ui_.env().wallNow().time_since_epoch().count()};
  return frozenTimes_->compact(frozenSnapshot_->frozenAt, now);
}

void PinToolbar::refreshPrimary() {
  primary_ = resolvePrimary(state_, isWebInteractive_, isWebExpanded_, frozenSnapshot_.has_value());
  bar_->setPrimary(primary_, state_, sourceAvailability_, frozenTimeText());
  bar_->refreshFrozenButton()->setEnabled(!isRefreshingFrozen_);
  // The capsule's width may have changed.
  if (isShown() && placement_) place(placement_->pin, placement_->visibleFrame, placement_->obstacles);
}

HUDFloatingPanel::Pivot PinToolbar::pivot() const {
  return edge_ == PinToolbarPlacement::Edge::above ? HUDFloatingPanel::Pivot::bottom : HUDFloatingPanel::Pivot::top;
}

Rect PinToolbar::contentFrame() const {
  const double margin = PinMetrics::hudPanelMargin;
  return floating_->panel()->frame().insetBy(margin, margin);
}

void PinToolbar::show(const Rect& beside, const std::shared_ptr<Window>& parent, std::optional<Rect> screenVisibleFrame,
                      std::vector<Rect> obstacles) {
  if (auto text = frozenTimeText()) {
    bar_->frozenChip()->label()->setText(*text);
    bar_->frozenChip()->setNeedsLayout();
  }
  place(beside, screenVisibleFrame, std::move(obstacles));
  floating_->show(parent, pivot());
  if (onFrameChange) onFrameChange(contentFrame());
}

void PinToolbar::place(const Rect& beside, std::optional<Rect> screenVisibleFrame, std::vector<Rect> obstacles) {
  placement_ = Placement{beside, screenVisibleFrame, std::move(obstacles)};
  bar_->layoutContents();
  std::optional<Rect> visible = screenVisibleFrame;
  if (!visible) {
    const Point centre{beside.midX(), beside.midY()};
    for (const auto& screen : ui_.screens().screens()) {
      if (screen.frame.contains(centre)) {
        visible = screen.visibleFrame;
        break;
      }
    }
    if (!visible && !ui_.screens().screens().empty()) visible = ui_.screens().screens().front().visibleFrame;
  }
  const auto placed = PinToolbarPlacement::place(bar_->frame().size, beside, visible, placement_->obstacles,
                                                 PinMetrics::toolbarOffset);
  edge_ = placed.edge;
  floating_->setContentFrame(placed.frame);
  if (isShown() && onFrameChange) onFrameChange(placed.frame);
}

void PinToolbar::hide(bool animated) {
  for (const auto& button : {bar_->refreshFrozenButton(), bar_->primaryButton(), bar_->moreButton(), bar_->closeButton()}) {
    button->clearHover();
  }
  bar_->recoveryChip()->clearHover();
  const bool wasShown = isShown();
  floating_->hide(animated, pivot());
  if (wasShown && onFrameChange) onFrameChange(std::nullopt);
}

void PinToolbar::refreshLanguage() {
  bar_->refreshLanguage();
  refreshPrimary();
}

void PinToolbar::send(const PinAction& action) {
  if (onAction) onAction(action);
}

void PinToolbar::tapped(ToolbarCapsuleView::Slot slot, View& sender) {
  switch (slot) {
    case ToolbarCapsuleView::Slot::refreshFrozen: send(PinAction::refreshFrozen()); break;
    case ToolbarCapsuleView::Slot::primary:
      // Decided again now: the fields may have changed since the capsule was last refreshed.
      send(primaryAction(resolvePrimary(state_, isWebInteractive_, isWebExpanded_, frozenSnapshot_.has_value())));
      break;
    case ToolbarCapsuleView::Slot::more: showMenu(sender); break;
    case ToolbarCapsuleView::Slot::close: send(PinAction::close()); break;
  }
}

void PinToolbar::showMenu(View& sender) {
  if (!menuProvider) return;
  auto menu = menuProvider();
  if (!menu) return;
  // The menu runs a session in which anything may happen, this toolbar's end included.
  auto self = shared_from_this();
  auto held = sender.shared_from_this();
  isMenuOpen_ = true;
  auto* button = dynamic_cast<PinHUDIconButton*>(&sender);
  if (button) button->setPressedLook(true);

  const Rect box = sender.bounds();
  const double width = ui_.menus().size(*menu).width;
  const Point location{box.maxX() - width, sender.isFlipped() ? box.maxY() + kMenuDrop : box.minY() - kMenuDrop};
  ui_.menus().popUp(menu, nullptr, location, &sender);

  if (button) button->setPressedLook(false);
  isMenuOpen_ = false;
  if (const auto& report = floating_->root()->onHoverChange) report(contentFrame().contains(ui_.pointer().mouseLocation()));
}

}  // namespace zelvora
