// X11AtspiNames: the one table from AT-SPI's roles and states to the element roles, subroles and
// attribute names the element trees use, and the attribute names this backend answers below the
// windows. A role that is not listed reads as "AXUnknown". Pure; any thread.
#pragma once

#include <atspi/atspi-constants.h>

#include <array>
#include <optional>
#include <string_view>

namespace zelvora::desktop::x11 {

struct AtspiRoleName {
  AtspiRole atspi;
  std::string_view role;
  std::string_view subrole;  // empty: none
};

inline constexpr std::string_view kUnknownRole = "AXUnknown";

inline constexpr std::array kAtspiRoleNames = std::to_array<AtspiRoleName>({
    {ATSPI_ROLE_APPLICATION, "AXApplication", ""},
    {ATSPI_ROLE_FRAME, "AXWindow", "AXStandardWindow"},
    {ATSPI_ROLE_WINDOW, "AXWindow", "AXStandardWindow"},
    {ATSPI_ROLE_DIALOG, "AXWindow", "AXDialog"},
    {ATSPI_ROLE_ALERT, "AXWindow", "AXDialog"},
    {ATSPI_ROLE_FILE_CHOOSER, "AXWindow", "AXDialog"},
    {ATSPI_ROLE_PUSH_BUTTON, "AXButton", ""},
    {ATSPI_ROLE_PUSH_BUTTON_MENU, "AXMenuButton", ""},
    {ATSPI_ROLE_TOGGLE_BUTTON, "AXCheckBox", "AXToggle"},
    {ATSPI_ROLE_CHECK_BOX, "AXCheckBox", ""},
    {ATSPI_ROLE_RADIO_BUTTON, "AXRadioButton", ""},
    {ATSPI_ROLE_COMBO_BOX, "AXPopUpButton", ""},
    {ATSPI_ROLE_LABEL, "AXStaticText", ""},
    {ATSPI_ROLE_STATIC, "AXStaticText", ""},
    {ATSPI_ROLE_CAPTION, "AXStaticText", ""},
    {ATSPI_ROLE_ACCELERATOR_LABEL, "AXStaticText", ""},
    {ATSPI_ROLE_ENTRY, "AXTextField", ""},
    {ATSPI_ROLE_PASSWORD_TEXT, "AXTextField", "AXSecureTextField"},
    {ATSPI_ROLE_SPIN_BUTTON, "AXIncrementor", ""},
    {ATSPI_ROLE_TEXT, "AXTextArea", ""},
    {ATSPI_ROLE_TERMINAL, "AXTextArea", ""},
    {ATSPI_ROLE_DOCUMENT_TEXT, "AXTextArea", ""},
    {ATSPI_ROLE_PARAGRAPH, "AXGroup", ""},
    {ATSPI_ROLE_PANEL, "AXGroup", ""},
    {ATSPI_ROLE_FILLER, "AXGroup", ""},
    {ATSPI_ROLE_SECTION, "AXGroup", ""},
    {ATSPI_ROLE_GROUPING, "AXGroup", ""},
    {ATSPI_ROLE_FORM, "AXGroup", ""},
    {ATSPI_ROLE_ARTICLE, "AXGroup", ""},
    {ATSPI_ROLE_LANDMARK, "AXGroup", "AXLandmarkMain"},
    {ATSPI_ROLE_BLOCK_QUOTE, "AXGroup", ""},
    {ATSPI_ROLE_HEADER, "AXGroup", ""},
    {ATSPI_ROLE_FOOTER, "AXGroup", ""},
    {ATSPI_ROLE_INTERNAL_FRAME, "AXGroup", ""},
    {ATSPI_ROLE_ROOT_PANE, "AXGroup", ""},
    {ATSPI_ROLE_LAYERED_PANE, "AXGroup", ""},
    {ATSPI_ROLE_OPTION_PANE, "AXGroup", ""},
    {ATSPI_ROLE_NOTIFICATION, "AXGroup", ""},
    {ATSPI_ROLE_INFO_BAR, "AXGroup", ""},
    {ATSPI_ROLE_STATUS_BAR, "AXGroup", ""},
    {ATSPI_ROLE_HEADING, "AXHeading", ""},
    {ATSPI_ROLE_LINK, "AXLink", ""},
    {ATSPI_ROLE_IMAGE, "AXImage", ""},
    {ATSPI_ROLE_ICON, "AXImage", ""},
    {ATSPI_ROLE_ANIMATION, "AXImage", ""},
    {ATSPI_ROLE_CANVAS, "AXImage", ""},
    {ATSPI_ROLE_DRAWING_AREA, "AXImage", ""},
    {ATSPI_ROLE_MENU_BAR, "AXMenuBar", ""},
    {ATSPI_ROLE_MENU, "AXMenu", ""},
    {ATSPI_ROLE_POPUP_MENU, "AXMenu", ""},
    {ATSPI_ROLE_MENU_ITEM, "AXMenuItem", ""},
    {ATSPI_ROLE_CHECK_MENU_ITEM, "AXMenuItem", ""},
    {ATSPI_ROLE_RADIO_MENU_ITEM, "AXMenuItem", ""},
    {ATSPI_ROLE_TEAROFF_MENU_ITEM, "AXMenuItem", ""},
    {ATSPI_ROLE_TOOL_BAR, "AXToolbar", ""},
    {ATSPI_ROLE_TOOL_TIP, "AXHelpTag", ""},
    {ATSPI_ROLE_SLIDER, "AXSlider", ""},
    {ATSPI_ROLE_DIAL, "AXSlider", ""},
    {ATSPI_ROLE_PROGRESS_BAR, "AXProgressIndicator", ""},
    {ATSPI_ROLE_LEVEL_BAR, "AXLevelIndicator", ""},
    {ATSPI_ROLE_SCROLL_PANE, "AXScrollArea", ""},
    {ATSPI_ROLE_VIEWPORT, "AXScrollArea", ""},
    {ATSPI_ROLE_SCROLL_BAR, "AXScrollBar", ""},
    {ATSPI_ROLE_SPLIT_PANE, "AXSplitGroup", ""},
    {ATSPI_ROLE_SEPARATOR, "AXSplitter", ""},
    {ATSPI_ROLE_PAGE_TAB_LIST, "AXTabGroup", ""},
    {ATSPI_ROLE_PAGE_TAB, "AXRadioButton", "AXTabButton"},
    {ATSPI_ROLE_LIST, "AXList", ""},
    {ATSPI_ROLE_LIST_BOX, "AXList", ""},
    {ATSPI_ROLE_DESCRIPTION_LIST, "AXList", "AXDescriptionList"},
    {ATSPI_ROLE_LIST_ITEM, "AXGroup", ""},
    {ATSPI_ROLE_TABLE, "AXTable", ""},
    {ATSPI_ROLE_TREE_TABLE, "AXOutline", ""},
    {ATSPI_ROLE_TREE, "AXOutline", ""},
    {ATSPI_ROLE_TABLE_ROW, "AXRow", ""},
    {ATSPI_ROLE_TREE_ITEM, "AXRow", "AXOutlineRow"},
    {ATSPI_ROLE_TABLE_CELL, "AXCell", ""},
    {ATSPI_ROLE_COLUMN_HEADER, "AXCell", ""},
    {ATSPI_ROLE_TABLE_COLUMN_HEADER, "AXCell", ""},
    {ATSPI_ROLE_ROW_HEADER, "AXCell", ""},
    {ATSPI_ROLE_TABLE_ROW_HEADER, "AXCell", ""},
    {ATSPI_ROLE_DOCUMENT_WEB, "AXWebArea", ""},
    {ATSPI_ROLE_DOCUMENT_FRAME, "AXWebArea", ""},
    {ATSPI_ROLE_EMBEDDED, "AXGroup", ""},
});

// GTK 3 gives its one-line entries the role of text areas; a text with the single-line state is a
// text field.
inline constexpr std::string_view kSingleLineTextRole = "AXTextField";

// The element role and subrole of an AT-SPI role ("AXUnknown" and none when not listed).
constexpr const AtspiRoleName* atspiRoleName(AtspiRole role) {
  for (const auto& entry : kAtspiRoleNames) {
    if (entry.atspi == role) return &entry;
  }
  return nullptr;
}

// The truth-valued attributes that read an AT-SPI state.
struct AtspiStateName {
  std::string_view attribute;
  AtspiStateType state;
};

inline constexpr std::array kAtspiStateNames = std::to_array<AtspiStateName>({
    {"AXEnabled", ATSPI_STATE_SENSITIVE},
    {"AXFocused", ATSPI_STATE_FOCUSED},
    {"AXSelected", ATSPI_STATE_SELECTED},
    {"AXExpanded", ATSPI_STATE_EXPANDED},
});

constexpr std::optional<AtspiStateType> atspiStateOf(std::string_view attribute) {
  for (const auto& entry : kAtspiStateNames) {
    if (entry.attribute == attribute) return entry.state;
  }
  return std::nullopt;
}

// The actions performed below the windows and the AT-SPI action names that carry them out (the
// first one the element offers); "AXRaise" raises the element's window, "AXFocus" grabs focus.
struct AtspiActionName {
  std::string_view action;
  std::array<std::string_view, 3> atspi;
};

inline constexpr std::array kAtspiActionNames = std::to_array<AtspiActionName>({
    {"AXPress", {"click", "press", "activate"}},
    {"AXShowMenu", {"menu", "popup", "showmenu"}},
    {"AXConfirm", {"activate", "click", "press"}},
});

constexpr const AtspiActionName* atspiActionOf(std::string_view action) {
  for (const auto& entry : kAtspiActionNames) {
    if (entry.action == action) return &entry;
  }
  return nullptr;
}

}  // namespace zelvora::desktop::x11

namespace zelvora::desktop::x11 {

// The notifications the observers tell, and the AT-SPI events that carry each (an event type
// names its subtypes too). A state change counts only when the state was set.
struct AtspiEventName {
  std::string_view notification;
  std::string_view event;
};

inline constexpr std::array kAtspiEventNames = std::to_array<AtspiEventName>({
    {"AXFocusedUIElementChanged", "object:state-changed:focused"},
    {"AXValueChanged", "object:text-changed"},
    {"AXValueChanged", "object:value-changed"},
    {"AXValueChanged", "object:property-change:accessible-value"},
    {"AXTitleChanged", "object:property-change:accessible-name"},
    {"AXMoved", "object:bounds-changed"},
    {"AXResized", "object:bounds-changed"},
    {"AXLayoutChanged", "object:children-changed"},
    {"AXUIElementDestroyed", "object:state-changed:defunct"},
    {"AXUIElementDestroyed", "window:destroy"},
    {"AXWindowCreated", "window:create"},
    {"AXWindowMiniaturized", "window:minimize"},
    {"AXWindowDeminiaturized", "window:restore"},
    {"AXFocusedWindowChanged", "window:activate"},
    {"AXMainWindowChanged", "window:activate"},
});

constexpr bool isAtspiNotification(std::string_view notification) {
  for (const auto& entry : kAtspiEventNames) {
    if (entry.notification == notification) return true;
  }
  return false;
}

// Whether an event of `type` (as AT-SPI names it, "object:text-changed:insert") is one of `event`'s.
constexpr bool isAtspiEventOf(std::string_view type, std::string_view event) {
  return type.starts_with(event) && (type.size() == event.size() || type[event.size()] == ':');
}

}  // namespace zelvora::desktop::x11
