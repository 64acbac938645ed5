// HUDTextButton: a text button on a HUD capsule (the undo-close toast's undo button): an accent
// label on a rounded background that lights up while hovered and darkens while pressed. A click
// taps only when the button comes up inside it, and the first click counts even when its window is
// not key. Main actor only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "PinUI/TextLabelView.hpp"

namespace zelvora {

class HUDTextButton final : public ui::View {
  struct Passkey {
    explicit Passkey() = default;
  };

 public:
  static std::shared_ptr<HUDTextButton> make(ui::UiContext& ui, std::string title);
  // Use make(): a view takes subviews only once it is shared.
  HUDTextButton(Passkey, ui::UiContext& ui, std::string title);

  std::function<void()> onTap;

  const std::shared_ptr<TextLabelView>& label() const { return label_; }
  bool isHovered() const { return isHovered_; }
  bool isPressed() const { return isPressed_; }

  void layout() override;
  std::shared_ptr<ui::View> hitTest(Point pointInSuperview) override;
  bool acceptsFirstMouse(const ui::Event&) const override { return true; }
  void updateTrackingAreas() override;
  void mouseEntered(const ui::Event&) override;
  void mouseExited(const ui::Event&) override;
  bool mouseDown(const ui::Event&) override;
  bool mouseUp(const ui::Event& event) override;

 private:
  void updateBackground();

  ui::UiContext& ui_;
  std::shared_ptr<TextLabelView> label_;
  bool isHovered_ = false;
  bool isPressed_ = false;
};

}  // namespace zelvora
