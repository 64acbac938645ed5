// UndoCloseToast: the capsule shown in a closing pin's place while the close can still be undone:
// "Pin closed", an undo button and an accent bar along the bottom that shrinks to nothing while the
// time runs out. UndoCapsuleView draws it; the toast puts it in a floating HUD panel and forwards
// the button's tap to onUndo. The pin window places, shows and hides the panel and starts the
// countdown. Main actor only.
#pragma once

#include <functional>
#include <memory>

#include "PinUI/HUDFloatingPanel.hpp"
#include "PinUI/HUDTextButton.hpp"
#include "PinUI/L10n.hpp"
#include "PinUI/TextLabelView.hpp"

namespace zelvora {

class UndoCapsuleView final : public ui::View {
  struct Passkey {
    explicit Passkey() = default;
  };

 public:
  static constexpr const char* countdownAnimationKey = "countdown";

  static std::shared_ptr<UndoCapsuleView> make(ui::UiContext& ui, const L10n& l10n);
  // Use make(): a view takes subviews only once it is shared.
  UndoCapsuleView(Passkey, ui::UiContext& ui, const L10n& l10n);

  // Wide enough for the label and the button, one toolbar high.
  Size preferredSize() const;
  // Runs the bar from full width down to nothing at its left end over `duration` seconds; a new
  // countdown starts again from full width.
  void startCountdown(double duration);
  void layout() override;

  const std::shared_ptr<HUDTextButton>& undoButton() const { return undoButton_; }
  const std::shared_ptr<ui::VisualEffectView>& background() const { return background_; }
  const std::shared_ptr<TextLabelView>& label() const { return label_; }
  const std::shared_ptr<ui::Layer>& countdown() const { return countdown_; }

 private:
  ui::UiContext& ui_;
  std::shared_ptr<HUDTextButton> undoButton_;
  std::shared_ptr<ui::VisualEffectView> background_;
  std::shared_ptr<TextLabelView> label_;
  // A view's own layer paints below its subviews, so the bar rides on a view above them all.
  std::shared_ptr<ui::View> countdownHost_;
  std::shared_ptr<ui::Layer> countdown_;
};

class UndoCloseToast : public std::enable_shared_from_this<UndoCloseToast> {
 public:
  static std::shared_ptr<UndoCloseToast> make(ui::UiContext& ui, const L10n& l10n);

  std::function<void()> onUndo;

  // At the floating level; its content is the capsule.
  const std::shared_ptr<HUDFloatingPanel>& floating() const { return floating_; }
  const std::shared_ptr<UndoCapsuleView>& capsule() const { return capsule_; }

 private:
  UndoCloseToast() = default;

  std::shared_ptr<HUDFloatingPanel> floating_;
  std::shared_ptr<UndoCapsuleView> capsule_;
};

}  // namespace zelvora
