#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "PinUI/PinMenuEntry.hpp"
#include "Platform/UI/testing/MenuLines.hpp"

using namespace zelvora;

namespace {

PinMenuEntry check(std::string title, std::optional<bool> isOn, PinAction action = PinAction::toggleKeepOnTop()) {
  return PinMenuEntry::item(std::move(title), isOn, true, std::nullopt, std::move(action));
}

struct SentActions {
  std::vector<PinAction> actions;
  PinActionSink sink() {
    return [this](const PinAction& action) { actions.push_back(action); };
  }
};

}  // namespace

TEST(PinMenuEntryAdd, ItemsTakeTheirCheckMarkEnabledFlagAndTooltipAndSendTheirAction) {
  SentActions sent;
  ui::Menu menu;
  add(menu, std::nullopt, sent.sink());
  add(menu, PinMenuEntry::item("Freeze", std::nullopt, true, std::string("Keeps a still"), PinAction::freeze()), sent.sink());
  add(menu, PinMenuEntry::separator(), sent.sink());
  add(menu, PinMenuEntry::item("On top", true, false, std::nullopt, PinAction::toggleKeepOnTop()), sent.sink());
  add(menu, check("Through", false, PinAction::toggleClickThrough()), sent.sink());
  EXPECT_EQ(ui::testing::menuLines(menu), (std::vector<std::string>{"Freeze", "—", "On top", "Through"}));

  const auto& items = menu.items();
  EXPECT_EQ(items[0]->state, ui::MenuItemState::off);  // no check mark: left as made
  EXPECT_TRUE(items[0]->isEnabled);
  EXPECT_EQ(items[0]->toolTip, "Keeps a still");
  EXPECT_EQ(items[2]->state, ui::MenuItemState::on);
  EXPECT_FALSE(items[2]->isEnabled);
  EXPECT_EQ(items[2]->toolTip, "");
  EXPECT_EQ(items[3]->state, ui::MenuItemState::off);
  EXPECT_EQ(items[1]->kind, ui::MenuItemKind::separator);

  items[0]->action();
  items[3]->action();
  ASSERT_EQ(sent.actions.size(), 2u);
  EXPECT_EQ(sent.actions[0].kind(), PinAction::Kind::freeze);
  EXPECT_EQ(sent.actions[1].kind(), PinAction::Kind::toggleClickThrough);
}

TEST(PinMenuEntryAdd, SubmenusDoNotEnableAutomaticallyAndNestWithTheSameSink) {
  SentActions sent;
  ui::Menu menu;
  add(menu,
      PinMenuEntry::submenu("Opacity", {PinMenuEntry::item("50%", true, false, std::nullopt, PinAction::setOpacity(Opacity::low)),
                                        PinMenuEntry::separator(),
                                        PinMenuEntry::submenu("More", {check("Inner", std::nullopt, PinAction::repick())})}),
      sent.sink());
  ASSERT_EQ(menu.items().size(), 1u);
  const auto& opacity = menu.items()[0];
  EXPECT_EQ(opacity->title, "Opacity");
  EXPECT_FALSE(opacity->action);
  ASSERT_NE(opacity->submenu, nullptr);
  EXPECT_FALSE(opacity->submenu->autoenablesItems);
  EXPECT_EQ(ui::testing::menuLines(*opacity->submenu), (std::vector<std::string>{"50%", "—", "More"}));
  // Disabled stays disabled in a menu without automatic enabling, though the item has an action.
  EXPECT_FALSE(opacity->submenu->isItemEnabled(*opacity->submenu->items()[0]));

  const auto& inner = opacity->submenu->items()[2]->submenu;
  ASSERT_NE(inner, nullptr);
  EXPECT_FALSE(inner->autoenablesItems);
  inner->items()[0]->action();
  opacity->submenu->items()[0]->action();
  ASSERT_EQ(sent.actions.size(), 2u);
  EXPECT_EQ(sent.actions[0].kind(), PinAction::Kind::repick);
  ASSERT_NE(sent.actions[1].as<PinAction::SetOpacity>(), nullptr);
  EXPECT_EQ(sent.actions[1].as<PinAction::SetOpacity>()->opacity, Opacity::low);
}

TEST(PinMenuEntryInfo, ItemInfoReadsNoCheckMarkAsOffAndOnlyItemsHaveIt) {
  const auto none = check("A", std::nullopt).itemInfo();
  ASSERT_TRUE(none);
  EXPECT_FALSE(none->isOn);
  EXPECT_EQ(none->title, "A");
  EXPECT_TRUE(check("B", true).itemInfo()->isOn);
  const auto tipped = PinMenuEntry::item("C", false, false, std::string("why"), PinAction::unfreeze()).itemInfo();
  EXPECT_FALSE(tipped->isEnabled);
  EXPECT_EQ(tipped->toolTip, "why");
  EXPECT_EQ(tipped->action.kind(), PinAction::Kind::unfreeze);

  EXPECT_FALSE(PinMenuEntry::separator().itemInfo());
  EXPECT_FALSE(PinMenuEntry::submenu("S", {check("A", true)}).itemInfo());
  EXPECT_FALSE(check("A", true).submenuInfo());
  EXPECT_FALSE(PinMenuEntry::separator().submenuInfo());
}

TEST(PinMenuEntryInfo, SubmenuChoicesCountEveryEntryAndSelectTheFirstOnElseTheFirst) {
  const auto info = PinMenuEntry::submenu("Alert", {PinMenuEntry::separator(), check("Off", std::nullopt),
                                                    PinMenuEntry::submenu("Nested", {check("X", true)}),
                                                    check("Change", true), check("Settle", true)})
                        .submenuInfo();
  ASSERT_TRUE(info);
  EXPECT_EQ(info->title, "Alert");
  ASSERT_EQ(info->choices.size(), 3u);
  EXPECT_EQ(info->choices[0].index, 1u);
  EXPECT_EQ(info->choices[0].title, "Off");
  EXPECT_FALSE(info->choices[0].isOn);
  EXPECT_EQ(info->choices[1].index, 3u);
  EXPECT_EQ(info->choices[2].index, 4u);
  EXPECT_EQ(info->selected.title, "Change");

  const auto nothingOn = PinMenuEntry::submenu("M", {check("First", false), check("Second", std::nullopt)}).submenuInfo();
  ASSERT_TRUE(nothingOn);
  EXPECT_EQ(nothingOn->selected.index, 0u);
  EXPECT_EQ(nothingOn->selected.title, "First");

  EXPECT_FALSE(PinMenuEntry::submenu("Empty", {}).submenuInfo());
  EXPECT_FALSE(PinMenuEntry::submenu("Only groups", {PinMenuEntry::separator(), PinMenuEntry::submenu("S", {check("A", true)})})
                   .submenuInfo());
}

TEST(PinMenuChoice, EqualityAndHashLookAtIndexAndTitleOnly) {
  const PinMenuChoice on{2, "Live", true, true, std::nullopt, PinAction::setRefresh(RefreshMode::live)};
  const PinMenuChoice off{2, "Live", false, false, std::string("needs permission"), PinAction::close()};
  EXPECT_EQ(on, off);
  EXPECT_EQ(std::hash<PinMenuChoice>{}(on), std::hash<PinMenuChoice>{}(off));
  EXPECT_NE(on, (PinMenuChoice{3, "Live", true, true, std::nullopt, PinAction::close()}));
  EXPECT_NE(on, (PinMenuChoice{2, "Periodic", true, true, std::nullopt, PinAction::close()}));
}
