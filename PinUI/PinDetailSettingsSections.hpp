// PinDetailSettingsSections: the selected pin's settings in the detail pane, made from the same
// menu entries as the pin window's card menu: an entry with a check mark becomes a switch, a
// submenu a pop-up of its choices, an entry without a mark a button. Every pin has the pin section
// (keep on top, opacity); a live capture pin adds refresh and tracking (refresh mode, change
// alert, follow for the targets that can follow, hiding the source), a live web pin its sign-in
// rows (own web data, resync, switch back). A change goes out as the entry's action; the controls
// show the model's state, never a change of their own. Node builder; main actor only.
#pragma once

#include <string>
#include <vector>

#include "PinUI/L10n.hpp"
#include "PinUI/ManagerModel.hpp"
#include "PinUI/PinMenuEntry.hpp"
#include "Platform/UI/Model/TextMeasurer.hpp"
#include "Platform/UI/Model/ViewNode.hpp"

namespace zelvora {

struct PinDetailSettingsSections {
  const ManagerModel& model;
  const PinSpec& spec;
  const L10n& l10n;
  const ui::TextMeasurer& measurer;

  // The id of the control of the row titled `title`, so that tests and assistive tools find it.
  static std::string controlId(const std::string& title) { return "detail.control." + title; }

  // The pop-up of a submenu's choices, the selected one shown; a choice sends its action.
  ui::ViewNode menuPopUp(const PinMenuEntry::SubmenuInfo& submenu, const ui::DeclarativeEnvironment& environment) const;
  // One section node a section, in order.
  std::vector<ui::ViewNode> settingsSections(const ui::DeclarativeEnvironment& environment) const;
};

}  // namespace zelvora
