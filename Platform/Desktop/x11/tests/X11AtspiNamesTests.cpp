#include <gtest/gtest.h>

#include <set>

#include "Platform/Desktop/x11/X11AtspiNames.hpp"

namespace zelvora::desktop::x11 {
namespace {

TEST(X11AtspiNamesTest, EveryRoleIsListedOnceWithAnElementRole) {
  std::set<AtspiRole> seen;
  for (const auto& entry : kAtspiRoleNames) {
    EXPECT_TRUE(seen.insert(entry.atspi).second) << "listed twice: " << entry.atspi;
    EXPECT_TRUE(entry.role.starts_with("AX")) << entry.role;
    EXPECT_TRUE(entry.subrole.empty() || entry.subrole.starts_with("AX")) << entry.subrole;
  }
}

TEST(X11AtspiNamesTest, RolesThatTheElementTreesTellApart) {
  struct Case {
    AtspiRole atspi;
    std::string_view role;
    std::string_view subrole;
  };
  // The roles the picking and re-finding code looks for by name, and those whose subrole matters.
  const Case cases[] = {
      {ATSPI_ROLE_APPLICATION, "AXApplication", ""},  {ATSPI_ROLE_FRAME, "AXWindow", "AXStandardWindow"},
      {ATSPI_ROLE_DIALOG, "AXWindow", "AXDialog"},     {ATSPI_ROLE_PANEL, "AXGroup", ""},
      {ATSPI_ROLE_DOCUMENT_WEB, "AXWebArea", ""},      {ATSPI_ROLE_PUSH_BUTTON, "AXButton", ""},
      {ATSPI_ROLE_TOGGLE_BUTTON, "AXCheckBox", "AXToggle"},
      {ATSPI_ROLE_PASSWORD_TEXT, "AXTextField", "AXSecureTextField"},
      {ATSPI_ROLE_ENTRY, "AXTextField", ""},           {ATSPI_ROLE_LABEL, "AXStaticText", ""},
      {ATSPI_ROLE_PAGE_TAB, "AXRadioButton", "AXTabButton"},
  };
  for (const auto& c : cases) {
    const auto* mapped = atspiRoleName(c.atspi);
    ASSERT_NE(mapped, nullptr) << c.role;
    EXPECT_EQ(mapped->role, c.role);
    EXPECT_EQ(mapped->subrole, c.subrole) << c.role;
  }
  EXPECT_EQ(atspiRoleName(ATSPI_ROLE_RULER), nullptr);
  EXPECT_EQ(atspiRoleName(ATSPI_ROLE_INVALID), nullptr);
}

TEST(X11AtspiNamesTest, StatesAndActions) {
  EXPECT_EQ(atspiStateOf("AXEnabled"), ATSPI_STATE_SENSITIVE);
  EXPECT_EQ(atspiStateOf("AXFocused"), ATSPI_STATE_FOCUSED);
  EXPECT_EQ(atspiStateOf("AXTitle"), std::nullopt);
  ASSERT_NE(atspiActionOf("AXPress"), nullptr);
  EXPECT_EQ(atspiActionOf("AXPress")->atspi.front(), "click");
  EXPECT_EQ(atspiActionOf("AXRaise"), nullptr);
}

TEST(X11AtspiNamesTest, AnEventTypeNamesItsSubtypesOnly) {
  struct Case {
    std::string_view type;
    std::string_view event;
    bool matches;
  };
  const Case cases[] = {
      {"object:text-changed:insert", "object:text-changed", true},
      {"object:text-changed", "object:text-changed", true},
      {"object:text-changed-extra", "object:text-changed", false},
      {"object:text", "object:text-changed", false},
      {"window:minimize", "window:minimize", true},
      {"window:restore", "window:minimize", false},
  };
  for (const auto& c : cases) EXPECT_EQ(isAtspiEventOf(c.type, c.event), c.matches) << c.type << " / " << c.event;
  for (const auto& entry : kAtspiEventNames) EXPECT_TRUE(isAtspiNotification(entry.notification));
  EXPECT_FALSE(isAtspiNotification("AXNoSuchNotification"));
}

}  // namespace
}  // namespace zelvora::desktop::x11
