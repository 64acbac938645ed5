// The manager's selectable rows: the rounded highlight behind a selected or hovered row, a
// sidebar entry (symbol, title and count; it selects as the button goes down, and takes clicks and
// hovering 12 pt beside and 6 pt above and below itself), and a pin-list row around its owner's
// content (52 pt high; a click selects, a double click also opens). Neither keeps selection: the
// owner passes it in and hears onSelect. Assistive tools read either row as a selectable item whose
// default action selects it, also when it is selected already. Hover changes fade over PinMotion::fast(), or at once
// under Reduce Motion. Node builders; main actor only.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "PinUI/PinInteraction.hpp"
#include "Platform/UI/Model/DeclarativeHost.hpp"
#include "Platform/UI/Model/ViewNode.hpp"

namespace zelvora {

// Selection wins over hover; neither shows a clear fill.
struct PinSelectionBackground {
  bool isSelected = false;
  bool isHovered = false;

  ui::ViewNode body(const ui::DeclarativeEnvironment& environment) const;
};

struct PinSidebarRow {
  static constexpr const char* rowId = "sidebarRow.row";
  static constexpr const char* countId = "sidebarRow.count";
  static constexpr const char* backgroundId = "sidebarRow.background";

  std::string title = {};  // shown as it is
  std::string symbol = {};
  std::optional<std::int64_t> count = {};
  bool isSelected = false;
  std::function<void()> onSelect = {};
  // Its hover state (the press is not kept: it selects at once).
  PinInteraction interaction = {};
  // The ICU locale the count is written in; empty for the user's own.
  std::string locale = {};

  ui::ViewNode body(const ui::DeclarativeEnvironment& environment) const;
};

struct PinSelectionRow {
  static constexpr const char* rowId = "selectionRow.row";
  static constexpr const char* doubleClickId = "selectionRow.doubleClick";
  static constexpr const char* backgroundId = "selectionRow.background";

  bool isSelected = false;
  // When set, shown as the hover state instead of the row's own (which it still keeps).
  std::optional<bool> forcedHover = {};
  std::function<void()> onSelect = {};
  std::function<void()> onDoubleClick = {};
  // The row's content for the hover state it shows.
  std::function<ui::ViewNode(bool)> content = {};
  PinInteraction interaction = {};

  bool effectiveHover() const { return forcedHover.value_or(interaction.isHovered); }
  ui::ViewNode body(const ui::DeclarativeEnvironment& environment) const;
};

}  // namespace zelvora
