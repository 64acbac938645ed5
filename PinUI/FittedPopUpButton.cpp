#include "PinUI/FittedPopUpButton.hpp"

#include <algorithm>

#include "PinUI/DesignTokens.hpp"
#include "Platform/UI/Model/LayoutEngine.hpp"

namespace zelvora {

namespace {

// The system font size of the toolkit's controls.
constexpr double kSystemFontSize = 13;

}  // namespace

FittedPopUpButton::FittedPopUpButton(const ui::TextMeasurer& measurer) : measurer_(measurer) {}

void FittedPopUpButton::selectItem(std::optional<std::size_t> index) {
  selected_ = index && *index < menu_->items().size() ? index : std::nullopt;
}

ui::FontSpec FittedPopUpButton::shownFont() const { return font.value_or(ui::FontSpec{kSystemFontSize}); }

Size FittedPopUpButton::intrinsicContentSize() const {
  const ui::FontSpec shown = shownFont();
  std::vector<ui::PickerItem> titles;
  double widest = 0;
  for (const auto& item : menu_->items()) {
    if (item->kind == ui::MenuItemKind::separator) continue;
    titles.push_back(ui::PickerItem{item->title, false, true, {}});
    widest = std::max(widest, ui::popUpTitleWidth(measurer_, item->title, shown));
  }
  const double base = ui::popUpIntrinsicWidth(measurer_, titles, shown);
  double selected = 0;
  if (selected_ && *selected_ < menu_->items().size()) {
    const auto& item = *menu_->items()[*selected_];
    if (item.kind != ui::MenuItemKind::separator) selected = ui::popUpTitleWidth(measurer_, item.title, shown);
  }
  return {base - widest + selected, PinMetrics::formControlHeight};
}

void FittedPopUpButton::pick(std::size_t index) {
  if (!isEnabled || index >= menu_->items().size()) return;
  if (!menu_->isItemEnabled(*menu_->items()[index])) return;
  selected_ = index;
  if (auto send = action) send(*this);
}

ui::ViewNode FittedPopUpButton::node() {
  std::vector<ui::PickerItem> lines;
  lines.reserve(menu_->items().size());
  for (const auto& item : menu_->items()) {
    if (item->kind == ui::MenuItemKind::separator) {
      lines.push_back(ui::PickerItem::separator());
    } else {
      lines.push_back({item->title, false, menu_->isItemEnabled(*item), item->toolTip});
    }
  }
  std::weak_ptr<FittedPopUpButton> weak = weak_from_this();
  auto made = ui::PopUpPicker(std::move(lines), selected_, [weak](std::size_t index) {
    if (auto button = weak.lock()) button->pick(index);
  });
  made.font = shownFont();
  made.disabled = !isEnabled;
  made.frame = intrinsicContentSize();
  return made;
}

}  // namespace zelvora
