// HUDFrozenTimeChip: the frozen pin's time on the toolbar: a snowflake and the time of the still
// image, in the secondary HUD colour. Its owners set the label's text. Made in code only. Main
// actor only.
#pragma once

#include <memory>

#include "PinUI/L10n.hpp"
#include "PinUI/TextLabelView.hpp"
#include "Platform/UI/Model/UiContext.hpp"

namespace zelvora {

class HUDFrozenTimeChip final : public ui::View {
  struct MadeByMake {};

 public:
  // `ui` outlives the chip.
  static std::shared_ptr<HUDFrozenTimeChip> make(ui::UiContext& ui, const L10n& l10n);

  // Only make() can call it (its key is private), so that every chip has its parts.
  HUDFrozenTimeChip(ui::UiContext& ui, MadeByMake);

  const std::shared_ptr<ui::View>& iconView() const { return iconView_; }
  const std::shared_ptr<TextLabelView>& label() const { return label_; }

  // Leading inset, icon, gap, the label's width raised to a whole point, trailing inset.
  double fittingWidth() const;
  void layout() override;

 private:
  std::shared_ptr<ui::View> iconView_;
  std::shared_ptr<TextLabelView> label_;
};

}  // namespace zelvora
