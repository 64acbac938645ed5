// PinRowView: one pin in the manager's list: its thumbnail, title over subtitle, and a trailing
// status. A frozen pin shows the snowflake and "freeze.status", turned into an unfreeze button
// while the pointer is over the row; a member of an anonymous docked deck says it is docked; any
// other pin shows its list status (a stale or lost dot with the status text) or the live dot.
// The selected row's title is in the accent colour. A click selects, a double click also shows the
// pin. Node builder; main actor only.
#pragma once

#include <functional>
#include <string>

#include "PinUI/AppIconCache.hpp"
#include "PinUI/FrozenTimeFormat.hpp"
#include "PinUI/L10n.hpp"
#include "PinUI/ManagerModel.hpp"
#include "PinUI/PinInteraction.hpp"
#include "PinUI/PinRow.hpp"
#include "PinUI/PinThumbnail.hpp"
#include "Platform/UI/Model/ViewNode.hpp"

namespace zelvora {

struct PinRowView {
  // Identities of the parts inside a row, for painters and tests.
  static constexpr const char* titleId = "pinRow.title";
  static constexpr const char* subtitleId = "pinRow.subtitle";
  static constexpr const char* thumbnailId = "pinRow.thumbnail";
  static constexpr const char* trailingId = "pinRow.trailing";
  static constexpr const char* unfreezeId = "pinRow.unfreeze";

  const ManagerModel& model;
  const PinRow& row;
  bool isSelected = false;
  std::function<void()> onSelect = {};
  std::function<void()> onDoubleClick = {};
  // The row's hover (the selection row's own) and the unfreeze button's hover and press.
  PinInteraction interaction = {};
  PinInteraction unfreezeInteraction = {};
  AppIconCache& icons;
  const L10n& l10n;
  const FrozenTimeFormat& times;

  // The row's thumbnail: stale when the pin is not frozen and has a status, frozen when it is.
  PinThumbnail thumbnail() const;
  // What the row shows at its trailing end for the pointer over it or not.
  ui::ViewNode trailingStatus(bool isHovered, const ui::DeclarativeEnvironment& environment) const;
  ui::ViewNode body(const ui::DeclarativeEnvironment& environment) const;
};

}  // namespace zelvora
