// PinHUDIconButton: the round icon button of the pin toolbar: a symbol on a clear circle that fills
// while the pointer is over it (red for a destructive button) and darker while pressed; a disabled
// button draws at reduced alpha without the hover fill, and its tooltip says why the operation it
// offers cannot be used. The action runs when a press is released inside the button. Main actor
// only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "PinCore/PinOperations.hpp"
#include "PinUI/DesignTokens.hpp"
#include "PinUI/L10n.hpp"
#include "Platform/UI/Model/UiContext.hpp"

namespace zelvora {

class PinHUDIconButton final : public ui::View {
  struct MadeByMake {};

 public:
  // The toolbar's icons: 14 pt, medium.
  static constexpr ui::SymbolConfiguration standardSymbol{PinMetrics::toolbarIcon, ui::FontWeight::medium};

  // A 28 x 28 button showing the symbol `symbol` (none when the symbol set has no such symbol) in
  // `configuration`, with `label` as its tooltip and accessibility label. `ui` outlives the button.
  static std::shared_ptr<PinHUDIconButton> make(ui::UiContext& ui, const std::string& symbol, const std::string& label,
                                                ui::SymbolConfiguration configuration = standardSymbol);

  // Only make() can call it (its key is private), so that every button has its layers.
  PinHUDIconButton(ui::UiContext& ui, MadeByMake);

  // Runs when a press of an enabled button is released inside it.
  std::function<void()> action;

  bool isEnabled() const { return isEnabled_; }
  // Disabled, the button draws at the disabled-control alpha and never shows the hover fill.
  void setEnabled(bool enabled);
  bool isPressedLook() const { return isPressedLook_; }
  // Also set from outside, while something the button opened is on show. Letting go of it reads
  // the hover from where the pointer is now.
  void setPressedLook(bool pressed);
  bool isHovered() const { return isHovered_; }
  // Drops the hover look, as when the toolbar hides under the pointer; a pressed look stays.
  void clearHover();
  bool isDestructive() const { return isDestructive_; }
  void setDestructive(bool destructive);

  // The symbol shown; none for a symbol the symbol set does not have.
  const std::optional<ui::ImageRef>& image() const { return image_; }
  const std::shared_ptr<ui::Layer>& imageLayer() const { return imageLayer_; }

  // Shows `symbol` and enables the button exactly when `availability` allows the operation; the
  // tooltip is why it does not, else the label.
  void update(const std::string& symbol, const std::string& label, const PinOperationAvailability& availability,
              const L10n& l10n);

  void layout() override;
  void updateTrackingAreas() override;
  void mouseEntered(const ui::Event&) override;
  void mouseExited(const ui::Event&) override;
  bool mouseDown(const ui::Event& event) override;
  bool mouseDragged(const ui::Event& event) override;
  bool mouseUp(const ui::Event& event) override;

 private:
  void showSymbol(const std::string& symbol, const std::string& label);
  void refreshBackground();
  bool pointerIsInside() const;

  ui::UiContext& ui_;
  ui::SymbolConfiguration configuration_ = standardSymbol;
  std::shared_ptr<ui::Layer> imageLayer_;
  std::optional<ui::ImageRef> image_;
  bool isEnabled_ = true;
  bool isPressedLook_ = false;
  bool isHovered_ = false;
  bool isDestructive_ = false;
  bool isTracking_ = false;  // a press of this button is under way
};

}  // namespace zelvora
