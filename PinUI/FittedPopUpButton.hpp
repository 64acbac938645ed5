// FittedPopUpButton: the model of the settings' pop-up button: a menu of titled items and
// separators, the selected item, a font, an enabled flag and a target action. Unlike a plain
// pop-up, which is as wide as its widest title, it is as wide as its selected title needs: the
// chrome around the title stays as the toolkit draws it. Shown in a declarative body as a pop-up
// picker node (node()). Main actor only.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>

#include "Platform/UI/Model/Font.hpp"
#include "Platform/UI/Model/Menu.hpp"
#include "Platform/UI/Model/TextMeasurer.hpp"
#include "Platform/UI/Model/ViewNode.hpp"

namespace zelvora {

class FittedPopUpButton : public std::enable_shared_from_this<FittedPopUpButton> {
 public:
  // Measures titles (and learns the chrome) with `measurer`, which outlives the button.
  explicit FittedPopUpButton(const ui::TextMeasurer& measurer);

  ui::Menu& menu() { return *menu_; }
  const ui::Menu& menu() const { return *menu_; }
  std::optional<std::size_t> indexOfSelectedItem() const { return selected_; }
  void selectItem(std::optional<std::size_t> index);

  // With automatic enabling an item is enabled when it has an action; off, its own flag counts.
  bool autoenablesItems = true;
  bool isEnabled = true;
  // None: the system font at the system size.
  std::optional<ui::FontSpec> font;
  // Sent with the button when the user picks an item.
  std::function<void(FittedPopUpButton&)> action;

  // The system's size (the widest title in the chrome) less the widest title plus the selected
  // one (0 when nothing is selected); always the form control height.
  Size intrinsicContentSize() const;

  // The user picks the item at `index`, as in the open menu: the button selects it and sends its
  // action. A separator, a disabled item or an index past the items is not taken.
  void pick(std::size_t index);

  // The button as a node of a declarative tree, framed at exactly its intrinsic size whatever it is
  // offered; a choice made on it goes to pick() while the button lives.
  ui::ViewNode node();

 private:
  ui::FontSpec shownFont() const;

  const ui::TextMeasurer& measurer_;
  std::shared_ptr<ui::Menu> menu_ = std::make_shared<ui::Menu>();
  std::optional<std::size_t> selected_;
};

}  // namespace zelvora
