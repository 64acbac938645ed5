// ClickThroughBadgeView: the small capsule in a click-through pin's top-right corner: a crossed-out
// pointer and, when the pin is wide enough, the Option key symbol; drawn in the accent colour while
// the pin peeks. It never takes the mouse. Its owner calls update() and layoutIn() with the bounds
// of the pin's (flipped) content view. Main actor only.
#pragma once

#include <memory>

#include "PinUI/DesignTokens.hpp"
#include "PinUI/L10n.hpp"
#include "PinUI/TextLabelView.hpp"
#include "Platform/UI/Model/VisualEffectView.hpp"

namespace zelvora {

class ClickThroughBadgeView final : public ui::View {
  struct Passkey {
    explicit Passkey() = default;
  };

 public:
  // Pins narrower than this show the icon alone.
  static constexpr double compactThreshold = 80;
  static constexpr double horizontalPadding = PinSpacing::xxs + 2;
  static constexpr const char* iconSymbol = "cursorarrow.slash";
  static constexpr const char* fallbackIconSymbol = "cursorarrow.motionlines";

  // Made hidden.
  static std::shared_ptr<ClickThroughBadgeView> make(ui::UiContext& ui, const L10n& l10n);
  // Use make(): a view takes subviews only once it is shared.
  ClickThroughBadgeView(Passkey, ui::UiContext& ui, const L10n& l10n);

  // Hidden unless click-through is on; accent colours while the pin peeks.
  void update(bool clickThroughEnabled, bool temporarilyInteractive);
  // Places the badge 8 points in from the top-right corner of `bounds`.
  void layoutIn(const Rect& bounds);

  bool isFlipped() const override { return true; }
  std::shared_ptr<ui::View> hitTest(Point) override { return nullptr; }

  const std::shared_ptr<ui::VisualEffectView>& background() const { return background_; }
  // Its layer shows the symbol, tinted.
  const std::shared_ptr<ui::View>& iconView() const { return iconView_; }
  const std::shared_ptr<TextLabelView>& keyLabel() const { return keyLabel_; }
  bool isTemporarilyInteractive() const { return isTemporarilyInteractive_; }

 private:
  ui::UiContext& ui_;
  std::shared_ptr<ui::VisualEffectView> background_;
  std::shared_ptr<ui::View> iconView_;
  std::shared_ptr<TextLabelView> keyLabel_;
  bool isTemporarilyInteractive_ = false;
};

}  // namespace zelvora
