// PinPopUp: the choice control of the settings and detail panes: a pop-up of typed values with
// separators that shows the selected value and reports the user's pick through `onSelect`; it
// never changes `selection` itself. It hosts a FittedPopUpButton in a declarative body: made once
// per place in the tree (makeView, makeCoordinator), updated at every render (updateView), the
// coordinator being the button's target. Main actor only.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "PinUI/FittedPopUpButton.hpp"
#include "Platform/UI/Model/ViewNode.hpp"

namespace zelvora {

// One line of the menu: a value, or a separator line.
template <class Value>
struct PinPopUpEntry {
  std::optional<Value> value;  // none: a separator

  static PinPopUpEntry item(Value value) { return {std::move(value)}; }
  static PinPopUpEntry separator() { return {std::nullopt}; }
  bool isSeparator() const { return !value.has_value(); }
};

template <class Value>
struct PinPopUp {
  using Entry = PinPopUpEntry<Value>;
  using Title = std::function<std::string(const Value&)>;
  using Enabling = std::function<bool(const Value&)>;
  using ToolTip = std::function<std::optional<std::string>(const Value&)>;

  std::vector<Entry> entries;
  Title title;
  Enabling isEnabled;  // empty: every item enabled
  ToolTip toolTip;     // empty: no item tooltips
  Value selection;
  std::function<void(const Value&)> onSelect;
  // Whether the surrounding views are enabled; set from the tree at every render.
  bool controlEnabled = true;

  // The values as items in order, without separators, each titled by `titleOf`. Only for values
  // that are classes, so that a pop-up of plain values can exist.
  template <class Titled = Value>
    requires std::is_class_v<Titled>
  static PinPopUp items(const std::vector<Value>& values, std::string Titled::*titleOf, Enabling isEnabled, ToolTip toolTip,
                        Value selection, std::function<void(const Value&)> onSelect) {
    std::vector<Entry> entries;
    entries.reserve(values.size());
    for (const auto& value : values) entries.push_back(Entry::item(value));
    return {std::move(entries), [titleOf](const Value& value) { return value.*titleOf; }, std::move(isEnabled),
            std::move(toolTip), std::move(selection), std::move(onSelect)};
  }

  // The button's target: sees the current value, so a pick reaches the current `onSelect`.
  class Coordinator {
   public:
    explicit Coordinator(PinPopUp value) : parent(std::move(value)) {}
    PinPopUp parent;

    // The button's action.
    void changed(FittedPopUpButton& sender) {
      const auto index = sender.indexOfSelectedItem();
      if (!index || *index >= parent.entries.size()) return;
      const auto& entry = parent.entries[*index];
      if (entry.isSeparator() || !parent.onSelect) return;
      auto report = parent.onSelect;
      report(*entry.value);
    }
  };

  std::shared_ptr<Coordinator> makeCoordinator() const { return std::make_shared<Coordinator>(*this); }

  std::shared_ptr<FittedPopUpButton> makeView(const ui::TextMeasurer& measurer, const std::shared_ptr<Coordinator>& coordinator) const {
    auto button = std::make_shared<FittedPopUpButton>(measurer);
    // Item enabling is exactly what isEnabled says.
    button->autoenablesItems = false;
    button->menu().autoenablesItems = false;
    std::weak_ptr<Coordinator> target = coordinator;
    button->action = [target](FittedPopUpButton& sender) {
      if (auto alive = target.lock()) alive->changed(sender);
    };
    return button;
  }

  void updateView(FittedPopUpButton& button, Coordinator& coordinator) const {
    coordinator.parent = *this;
    button.isEnabled = controlEnabled;
    ui::Menu& menu = button.menu();
    if (!hasTitles(menu)) {
      menu.removeAllItems();
      menu.autoenablesItems = false;
      for (const auto& entry : entries) {
        menu.addItem(entry.isSeparator() ? ui::MenuItem::separator() : ui::MenuItem::make(title(*entry.value)));
      }
    }
    menu.autoenablesItems = false;
    std::optional<std::size_t> matched;
    for (std::size_t index = 0; index < entries.size(); ++index) {
      const auto& entry = entries[index];
      if (entry.isSeparator() || index >= menu.items().size()) continue;
      ui::MenuItem& item = *menu.items()[index];
      item.isEnabled = isEnabled ? isEnabled(*entry.value) : true;
      item.toolTip = toolTip ? toolTip(*entry.value).value_or(std::string()) : std::string();
      if (*entry.value == selection) matched = index;
    }
    if (matched && button.indexOfSelectedItem() != matched) button.selectItem(matched);
  }

  // The pop-up as a node of a declarative body: its button and coordinator are made the first time
  // it is rendered at its place and kept while it stays there.
  ui::ViewNode view(const ui::TextMeasurer& measurer) const {
    return ui::Scoped([value = *this, &measurer](ui::NodeScope& scope) mutable {
      struct Hosted {
        std::shared_ptr<Coordinator> coordinator;
        std::shared_ptr<FittedPopUpButton> button;
      };
      auto hosted = scope.state<Hosted>([&] {
        auto coordinator = value.makeCoordinator();
        auto button = value.makeView(measurer, coordinator);
        return std::make_shared<Hosted>(Hosted{std::move(coordinator), std::move(button)});
      });
      value.controlEnabled = scope.isEnabled();
      value.updateView(*hosted->button, *hosted->coordinator);
      return hosted->button->node();
    });
  }

 private:
  // Whether the menu holds the entries' titles and separators in order.
  bool hasTitles(const ui::Menu& menu) const {
    if (menu.items().size() != entries.size()) return false;
    for (std::size_t index = 0; index < entries.size(); ++index) {
      const auto& item = *menu.items()[index];
      const bool separator = item.kind == ui::MenuItemKind::separator;
      if (separator != entries[index].isSeparator()) return false;
      if (!separator && item.title != title(*entries[index].value)) return false;
    }
    return true;
  }
};

}  // namespace zelvora
