// PinListColumnView: the scrolling pin list of the Pins page: the model's sections in order, each a
// deck header (none when the list has one section without a deck) over its rows, 2 pt apart. The
// selected row (else the first) is drawn selected; a click selects, a double click selects and
// shows the pin; a row dragged away carries its pin identifier's upper-case text, which the headers
// take. When the selection changes to a listed pin the column scrolls just far enough to show its
// row, sliding over PinMotion::fast (at once under Reduce Motion); a write of the
// same selection (the rows rule rewrites it at every write of the rows) scrolls nothing, nor does
// the column's first showing. Node builder; main actor only.
#pragma once

#include <set>
#include <string>

#include "PinUI/AppIconCache.hpp"
#include "PinUI/FrozenTimeFormat.hpp"
#include "PinUI/L10n.hpp"
#include "PinUI/ManagerModel.hpp"
#include "PinUI/PinInteraction.hpp"
#include "Platform/UI/Model/Observation.hpp"
#include "Platform/UI/Model/ViewNode.hpp"

namespace zelvora {

struct PinListColumnView {
  static constexpr const char* scrollViewId = "pinList.scroll";
  static constexpr const char* rowsId = "pinList.rows";
  static constexpr double itemSpacing = 2;
  static constexpr double verticalPadding = 6;

  ManagerModel& model;
  const L10n& l10n;
  AppIconCache& icons;
  const FrozenTimeFormat& times;
  // The rows' and the unfreeze buttons' hover, and the headers a drag is over (by header id).
  const PinInteractionStates& interactions;
  ui::Observed<std::set<std::string>>& targetedHeaders;

  // The id of a pin's row node and of a section's header node.
  static std::string rowId(const PinID& pin);
  static std::string headerId(const std::string& sectionId);

  ui::ViewNode body(const ui::DeclarativeEnvironment& environment) const;
};

}  // namespace zelvora
