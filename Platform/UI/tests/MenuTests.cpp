#include <gtest/gtest.h>

#include <cmath>

#include "Platform/UI/testing/UiTestEnvironment.hpp"

using namespace zelvora;
using namespace zelvora::ui;
using zelvora::ui::testing::MenuShown;
using zelvora::ui::testing::SessionClock;
using zelvora::ui::testing::UiTestEnvironment;

TEST(Menus, ItemsKeepWhatTheyAreGiven) {
  auto submenu = std::make_shared<Menu>("Deck");
  auto item = MenuItem::make("Keep on top");
  item->state = MenuItemState::on;
  item->isEnabled = false;
  item->toolTip = "Not available for web pins";
  item->submenu = submenu;
  item->keyEquivalent = "t";
  item->keyEquivalentModifierMask = ModifierFlag::command | ModifierFlag::shift;
  item->subtitle = "Above every window";
  auto menu = std::make_shared<Menu>();
  menu->addItem(MenuItem::sectionHeader("Display"));
  menu->addItem(item);
  menu->addItem(MenuItem::separator());

  ASSERT_EQ(menu->items().size(), 3u);
  EXPECT_EQ(menu->items()[0]->kind, MenuItemKind::sectionHeader);
  EXPECT_EQ(menu->items()[2]->kind, MenuItemKind::separator);
  const auto& kept = *menu->items()[1];
  EXPECT_EQ(kept.title, "Keep on top");
  EXPECT_EQ(kept.state, MenuItemState::on);
  EXPECT_FALSE(kept.isEnabled);
  EXPECT_EQ(kept.toolTip, "Not available for web pins");
  EXPECT_EQ(kept.submenu, submenu);
  EXPECT_EQ(kept.keyEquivalent, "t");
  EXPECT_EQ(kept.keyEquivalentModifierMask, ModifierFlag::command | ModifierFlag::shift);
  EXPECT_EQ(kept.subtitle, "Above every window");

  // Automatic enabling ignores the flag; without it the flag decides.
  EXPECT_TRUE(menu->isItemEnabled(kept));
  menu->autoenablesItems = false;
  EXPECT_FALSE(menu->isItemEnabled(kept));
  EXPECT_FALSE(menu->isItemEnabled(*menu->items()[0]));
}

TEST(Menus, AMenuRebuiltInMenuNeedsUpdateShowsTheRebuiltItems) {
  UiTestEnvironment test;
  int opened = 0;
  auto menu = std::make_shared<Menu>();
  menu->addItem(MenuItem::make("Stale"));
  menu->menuNeedsUpdate = [&](Menu& self) {
    ++opened;
    self.removeAllItems();
    self.addItem(MenuItem::make("Fresh " + std::to_string(opened), [] {}));
  };
  test.drivers().onNextMenu([](MenuSession& session, SessionClock&) {
    EXPECT_EQ(session.menu().items().front()->title, "Fresh 1");
    EXPECT_TRUE(session.choose({"Fresh 1"}));
  });
  EXPECT_TRUE(test.ui().menus().popUp(menu, nullptr, {20, 30}, nullptr));
  test.ui().menus().popUp(menu, nullptr, {20, 30}, nullptr);
  EXPECT_EQ(test.drivers().menusShown(),
            (std::vector<std::vector<std::string>>{{"Fresh 1"}, {"Fresh 2"}}));
  EXPECT_EQ(test.backend().entriesOf<MenuShown>().back(), (MenuShown{{"Fresh 2"}, {20, 30}}));
}

TEST(Menus, APopUpInAViewOpensAtTheViewsPointOnScreen) {
  UiTestEnvironment test;
  auto window = test.showWindow({100, 200, 50, 50});
  auto view = std::make_shared<View>();
  window->setContentView(view);
  test.ui().menus().popUp(std::make_shared<Menu>(), nullptr, {5, 6}, view.get());
  EXPECT_EQ(test.backend().entriesOf<MenuShown>().back().location, (Point{105, 206}));
  auto orphan = std::make_shared<View>();
  EXPECT_FALSE(test.ui().menus().popUp(std::make_shared<Menu>(), nullptr, {5, 6}, orphan.get()));
}

TEST(Menus, TheStatusItemsMenuIsRebuiltByItsHookAtEveryOpening) {
  UiTestEnvironment test;
  auto item = test.ui().makeStatusItem();
  item->setImage("pin.fill");
  item->setAccessibilityTitle("Zelvora");
  item->setMenu(std::make_shared<Menu>());
  int pins = 0;
  item->menuWillOpen = [&](Menu& menu) {
    menu.removeAllItems();
    for (int index = 0; index < pins; ++index) menu.addItem(MenuItem::make("Pin " + std::to_string(index), [] {}));
    menu.addItem(MenuItem::make("Quit", [] {}));
  };
  item->open();
  pins = 2;
  item->open();
  EXPECT_EQ(test.drivers().menusShown(),
            (std::vector<std::vector<std::string>>{{"Quit"}, {"Pin 0", "Pin 1", "Quit"}}));
  EXPECT_EQ(item->imageName(), "pin.fill");
  EXPECT_TRUE(item->isTemplateImage());
  EXPECT_EQ(item->accessibilityTitle(), "Zelvora");
}

TEST(Menus, ASectionHeaderIsADisabledItemWhereTheMenuCannotShowHeaders) {
  for (const bool headers : {true, false}) {
    SCOPED_TRACE(headers ? "with headers" : "without headers");
    Menu menu;
    menu.autoenablesItems = false;
    menu.supportsSectionHeaders = headers;
    menu.addSectionHeader("Frozen at 03-08 00:01");
    ASSERT_EQ(menu.items().size(), 1u);
    const MenuItem& header = *menu.items().front();
    EXPECT_EQ(header.title, "Frozen at 03-08 00:01");
    EXPECT_EQ(header.kind, headers ? MenuItemKind::sectionHeader : MenuItemKind::normal);
    EXPECT_FALSE(menu.isItemEnabled(header));
  }
}

TEST(Menus, WithoutABackendThatShowsMenusTheWidestTitleSetsTheWidth) {
  UiTestEnvironment test;
  const auto sizeOf = [&](std::vector<std::shared_ptr<MenuItem>> items) {
    Menu menu;
    for (auto& item : items) menu.addItem(std::move(item));
    return test.ui().menus().size(menu);
  };
  const auto withSubmenu = [](std::string title) {
    auto item = MenuItem::make(std::move(title));
    item->submenu = std::make_shared<Menu>();
    return item;
  };
  const Size shortTitle = sizeOf({MenuItem::make("Freeze")});
  const Size longTitle = sizeOf({MenuItem::make("Freeze"), MenuItem::make("Show the source window")});
  EXPECT_GT(longTitle.width, shortTitle.width);
  EXPECT_GT(longTitle.height, shortTitle.height);
  EXPECT_EQ(longTitle.width, std::ceil(longTitle.width)) << "whole points";
  EXPECT_GT(sizeOf({withSubmenu("Freeze")}).width, shortTitle.width) << "room for the arrow";
  EXPECT_EQ(sizeOf({MenuItem::make("Freeze"), MenuItem::separator()}).width, shortTitle.width);
}
