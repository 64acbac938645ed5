// A pin's panel as a plain borderless window, standing for a pin window in tests through a real
// interface backend: shown and hidden at once (slides land at their end), at its stored origin
// unless presented elsewhere. Test (main) thread only.
#pragma once

#include <memory>
#include <optional>

#include "PinUI/DeckPinWindow.hpp"
#include "Platform/UI/Model/UiContext.hpp"

namespace zelvora::testing {

class PanelPinWindow final : public DeckPinWindow {
 public:
  PanelPinWindow(ui::UiContext& ui, Rect stored) : stored_(stored) {
    panel_ = ui.windows().makeWindow(stored, ui::WindowStyle{});
    panel_->setContentView(std::make_shared<ui::View>(Rect{{0, 0}, stored.size}));
  }
  ~PanelPinWindow() override { panel_->close(); }

  const ui::Window& panel() const { return *panel_; }

  bool isUserVisible() const override { return visible_; }
  bool isShownOnScreen() const override { return panel_->isVisible(); }
  bool isInteracting() const override { return false; }
  void setVisible(bool visible) override {
    visible_ = visible;
    if (visible) {
      panel_->orderFrontRegardless();
    } else {
      panel_->orderOut();
    }
  }
  void present(std::optional<Point> topLeft) override {
    presented_ = topLeft;
    panel_->setFrameTopLeftPoint(topLeft.value_or(Point{stored_.minX(), stored_.maxY()}));
  }
  void move(Point topLeft) override { panel_->setFrameTopLeftPoint(topLeft); }
  void slideIn(DockEdge) override { setVisible(true); }
  void slideOut(DockEdge) override { setVisible(false); }
  void bringToFront() override {}
  std::optional<Point> presentedTopLeft() const override { return presented_; }
  Rect frame() const override { return panel_->frame(); }
  Rect pinnedFrame() const override { return stored_; }

 private:
  Rect stored_;
  std::shared_ptr<ui::Window> panel_;
  std::optional<Point> presented_;
  bool visible_ = false;
};

}  // namespace zelvora::testing
