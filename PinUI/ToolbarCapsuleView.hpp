// ToolbarCapsuleView: the pin toolbar's capsule: on a rounded HUD backdrop, from left to right, the
// frozen time chip and the refresh button (frozen pins only), the primary control (an icon button
// or the recovery chip), the more button and, a little apart, the close button. It lays its
// controls out and takes the size they need; each control reports its slot through onTap. Made in
// code only. Main actor only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "PinCore/PinEvent.hpp"
#include "PinCore/PinOperations.hpp"
#include "PinUI/HUDChipButton.hpp"
#include "PinUI/HUDFrozenTimeChip.hpp"
#include "PinUI/L10n.hpp"
#include "PinUI/PinHUDIconButton.hpp"
#include "PinUI/PinToolbarPrimary.hpp"
#include "Platform/UI/Model/UiContext.hpp"
#include "Platform/UI/Model/VisualEffectView.hpp"

namespace zelvora {

class ToolbarCapsuleView final : public ui::View {
  struct MadeByMake {};

 public:
  // The primary button and the recovery chip both report `primary`.
  enum class Slot { refreshFrozen, primary, more, close };

  // `ui` and `l10n` outlive the capsule.
  static std::shared_ptr<ToolbarCapsuleView> make(ui::UiContext& ui, const L10n& l10n);

  // Only make() can call it (its key is private), so that every capsule has its controls.
  ToolbarCapsuleView(ui::UiContext& ui, const L10n& l10n, MadeByMake);

  // The tapped slot and the control that was tapped.
  std::function<void(Slot, ui::View&)> onTap;

  const std::shared_ptr<ui::VisualEffectView>& background() const { return background_; }
  const std::shared_ptr<HUDFrozenTimeChip>& frozenChip() const { return frozenChip_; }
  const std::shared_ptr<PinHUDIconButton>& refreshFrozenButton() const { return refreshFrozenButton_; }
  const std::shared_ptr<PinHUDIconButton>& primaryButton() const { return primaryButton_; }
  const std::shared_ptr<HUDChipButton>& recoveryChip() const { return recoveryChip_; }
  const std::shared_ptr<PinHUDIconButton>& moreButton() const { return moreButton_; }
  const std::shared_ptr<PinHUDIconButton>& closeButton() const { return closeButton_; }

  // Shows `primary`: an icon button (only show-source-window follows `sourceAvailability`) or the
  // recovery chip with the state's dot and explanation; the frozen chip with `frozenTimeText` and
  // the refresh button only while unfreezing is the primary. Then lays the capsule out.
  void setPrimary(PinToolbarPrimary primary, PinState state, const PinOperationAvailability& sourceAvailability,
                  const std::optional<std::string>& frozenTimeText);
  // Places the visible controls and sizes the capsule (30 pt high, as wide as they need).
  void layoutContents();
  // Reads the texts of refresh, more and close again (the primary's come with setPrimary).
  void refreshLanguage();

 private:
  void showTexts();

  ui::UiContext& ui_;
  const L10n& l10n_;
  std::shared_ptr<ui::VisualEffectView> background_;
  std::shared_ptr<HUDFrozenTimeChip> frozenChip_;
  std::shared_ptr<PinHUDIconButton> refreshFrozenButton_;
  std::shared_ptr<PinHUDIconButton> primaryButton_;
  std::shared_ptr<HUDChipButton> recoveryChip_;
  std::shared_ptr<PinHUDIconButton> moreButton_;
  std::shared_ptr<PinHUDIconButton> closeButton_;
};

}  // namespace zelvora
