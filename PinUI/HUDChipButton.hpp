// HUDChipButton: the pin toolbar's recovery chip: a status dot and a short title on a capsule that
// fills while the pointer is over it and darker while pressed. It sends `action` when a press is
// released inside it, takes the first click of an inactive window, and takes every click inside
// its frame itself (its title and dot never do). Made in code only. Main actor only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "PinUI/L10n.hpp"
#include "PinUI/PinStatusDotLayer.hpp"
#include "PinUI/TextLabelView.hpp"
#include "PinUI/StatusIndicator.hpp"
#include "Platform/UI/Model/UiContext.hpp"

namespace zelvora {

class HUDChipButton final : public ui::View {
  struct MadeByMake {};

 public:
  // `ui` outlives the chip.
  static std::shared_ptr<HUDChipButton> make(ui::UiContext& ui);

  // Only make() can call it (its key is private), so that every chip has its parts.
  HUDChipButton(ui::UiContext& ui, MadeByMake);

  // Runs when a press is released inside the chip.
  std::function<void()> action;

  bool isHovered() const { return isHovered_; }
  bool isPressed() const { return isPressed_; }
  // Clears the hover look, as when the toolbar hides under the pointer.
  void clearHover();
  const std::shared_ptr<ui::View>& dotHost() const { return dotHost_; }
  const std::shared_ptr<PinStatusDotLayer>& dotLayer() const { return dotLayer_; }
  const std::shared_ptr<TextLabelView>& label() const { return label_; }

  // Shows `title` beside a still dot of `indicator`; the tooltip is "toolbar.recovery.help" with
  // `toolTip` and the title when a tooltip is given, else the title.
  void update(const std::string& title, StatusIndicator indicator, const std::optional<std::string>& toolTip,
              const L10n& l10n);
  // Leading inset, dot, gap, the title's width raised to a whole point, trailing inset.
  double fittingWidth() const;

  void layout() override;
  void updateTrackingAreas() override;
  void mouseEntered(const ui::Event&) override;
  void mouseExited(const ui::Event&) override;
  bool acceptsFirstMouse(const ui::Event&) const override { return true; }
  std::shared_ptr<ui::View> hitTest(Point pointInSuperview) override;
  bool mouseDown(const ui::Event& event) override;
  bool mouseDragged(const ui::Event& event) override;
  bool mouseUp(const ui::Event& event) override;

 private:
  void refreshBackground();

  ui::UiContext& ui_;
  std::shared_ptr<ui::View> dotHost_;
  std::shared_ptr<PinStatusDotLayer> dotLayer_;
  std::shared_ptr<TextLabelView> label_;
  bool isHovered_ = false;
  bool isPressed_ = false;
};

}  // namespace zelvora
