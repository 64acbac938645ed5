#include "PinUI/ManagerSplitViewController.hpp"

#include <gtest/gtest.h>

#include "PinUI/L10nAccessors.hpp"
#include "PinUI/ManagerSidebarView.hpp"
#include "PinUI/PinSelectionRows.hpp"
#include "PinUI/tests/ManagerWindowFixture.hpp"

namespace zelvora {
namespace {

using testing::FocusStandIn;
using ui::EventType;
namespace ModifierFlag = ui::ModifierFlag;

class ManagerSplitViewTests : public ::testing::Test, protected testing::ManagerWindowFixture {
 protected:
  ManagerSplitViewTests() {
    controller = makeController();
    controller->show(ManagerPage::pins);
    test.runUntilIdle();
    window = controller->hostWindow();
    split = controller->splitViewController();
  }

  std::vector<std::string> toolbarIdentifiers() const {
    std::vector<std::string> identifiers;
    for (const auto& item : split->toolbar().items()) identifiers.push_back(item.identifier);
    return identifiers;
  }

  // A row of the sidebar, in the window's content (top-left origin).
  Rect sidebarRow(ManagerPage page, const char* part = nullptr) const {
    const auto* row = split->sidebarHost().layout().find(ManagerSidebarView::rowId(page));
    EXPECT_TRUE(row);
    if (!row) return {};
    const auto* node = part ? row->find(part) : row;
    const Rect pane = split->splitView().sidebar()->frame();
    return node->frame.offsetBy(pane.minX(), pane.minY() + ui::Toolbar::height);
  }

  void clickSidebar() { test.click(onScreen(*window, {100, 500})); }
  void clickList() { test.click(onScreen(*window, {600, 300})); }

  std::unique_ptr<ManagerWindowController> controller;
  std::shared_ptr<ui::Window> window;
  ManagerSplitViewController* split = nullptr;
};

TEST_F(ManagerSplitViewTests, theSidebarListsPinsWithTheirCountThenTheSettingsSection) {
  const auto& layout = split->sidebarHost().layout();
  std::vector<double> tops;
  for (ManagerPage page : kAllManagerPages) {
    const auto* row = layout.find(ManagerSidebarView::rowId(page));
    ASSERT_TRUE(row) << rawValue(page);
    tops.push_back(row->frame.minY());
  }
  EXPECT_TRUE(std::is_sorted(tops.begin(), tops.end()));
  const auto* header = layout.find(ManagerSidebarView::settingsHeaderId);
  ASSERT_TRUE(header);
  EXPECT_GT(header->frame.minY(), tops[0]) << "the Pins row stays outside the section";
  EXPECT_LE(header->frame.maxY(), tops[1]);
  EXPECT_EQ(header->find(L10n::Manager(l10n).settingsHeader()) ? 1 : 0, 1);
  const auto* count = layout.find(ManagerSidebarView::rowId(ManagerPage::pins))->find(PinSidebarRow::countId);
  ASSERT_TRUE(count);
  EXPECT_EQ(count->displayText, "0");
  for (ManagerPage page : kManagerSettingsPages) {
    EXPECT_FALSE(layout.find(ManagerSidebarView::rowId(page))->find(PinSidebarRow::countId)) << rawValue(page);
  }

  addPins(1);
  test.runUntilIdle();
  EXPECT_EQ(split->sidebarHost().layout().find(PinSidebarRow::countId)->displayText, "1");
}

TEST_F(ManagerSplitViewTests, choosingARowWritesThePageRetitlesTheWindowAndDropsThePinsItems) {
  EXPECT_EQ(toolbarIdentifiers().size(), 5u);
  const auto* content =
      split->sidebarHost().layout().find(ManagerSidebarView::rowId(ManagerPage::permissions))->find(PinSidebarRow::rowId);
  ASSERT_TRUE(split->sidebarHost().performAccessibilityAction(content->identity));
  EXPECT_EQ(model.page(), ManagerPage::permissions);
  test.runUntilIdle();
  EXPECT_EQ(window->title(), title(ManagerPage::permissions, l10n));
  EXPECT_EQ(toolbarIdentifiers(), (std::vector<std::string>{ui::ToolbarItem::toggleSidebarIdentifier,
                                                            ui::ToolbarItem::trackingSeparatorIdentifier,
                                                            ui::ToolbarItem::flexibleSpaceIdentifier}));
  EXPECT_TRUE(split->detailHost().find(title(ManagerPage::permissions, l10n)));
}

TEST_F(ManagerSplitViewTests, theToolbarFollowsThePageThePinsAndTheHiddenFlag) {
  EXPECT_EQ(toolbarIdentifiers(), (std::vector<std::string>{
                                      ui::ToolbarItem::toggleSidebarIdentifier, ui::ToolbarItem::trackingSeparatorIdentifier,
                                      ui::ToolbarItem::flexibleSpaceIdentifier, ManagerSplitViewController::togglePinsID,
                                      ManagerSplitViewController::startPickingID}));
  const L10n::MenuBar texts(l10n);
  auto* toggle = split->toolbar().item(ManagerSplitViewController::togglePinsID);
  EXPECT_FALSE(toggle->isEnabled) << "no rows";
  EXPECT_EQ(toggle->label, texts.hideAllPins());
  EXPECT_EQ(split->toolbar().item(ManagerSplitViewController::startPickingID)->label,
            L10n::Hotkey(l10n).actionStartPicking());
  EXPECT_EQ(window->title(), title(ManagerPage::pins, l10n));

  addPins(2);
  model.setPinsHidden(true);
  test.runUntilIdle();
  toggle = split->toolbar().item(ManagerSplitViewController::togglePinsID);
  EXPECT_TRUE(toggle->isEnabled);
  EXPECT_EQ(toggle->label, texts.showAllPins());
  EXPECT_EQ(toggle->toolTip, texts.showAllPins());

  // A click on a button, through the window, runs its action.
  const Rect start = split->toolbar().item(ManagerSplitViewController::startPickingID)->frame;
  test.click(onScreen(*window, {start.midX(), start.midY()}));
  EXPECT_EQ(pickingStarts, 1);
  EXPECT_TRUE(split->toolbar().performItem(ManagerSplitViewController::togglePinsID));
  EXPECT_EQ(toggles, 1);

  model.setPage(ManagerPage::general);
  test.runUntilIdle();
  EXPECT_EQ(toolbarIdentifiers().size(), 3u);
  model.setPage(ManagerPage::pins);
  test.runUntilIdle();
  EXPECT_EQ(toolbarIdentifiers().size(), 5u);
}

TEST_F(ManagerSplitViewTests, aLanguageChangeRetitlesTheWindowAndTheButtons) {
  const std::string english = window->title();
  switchLanguage("zh-Hans");
  test.runUntilIdle();
  EXPECT_NE(window->title(), english);
  EXPECT_EQ(window->title(), title(ManagerPage::pins, l10n));
  EXPECT_EQ(split->toolbar().item(ManagerSplitViewController::startPickingID)->label,
            L10n::Hotkey(l10n).actionStartPicking());
  EXPECT_EQ(split->toolbar().item(ManagerSplitViewController::togglePinsID)->toolTip, L10n::MenuBar(l10n).hideAllPins());
}

TEST_F(ManagerSplitViewTests, theSidebarToggleCollapsesWhileDraggingTheDividerNeverDoes) {
  auto& view = split->splitView();
  EXPECT_TRUE(split->toolbar().performItem(ui::ToolbarItem::toggleSidebarIdentifier));
  EXPECT_TRUE(view.isSidebarCollapsed());
  EXPECT_TRUE(split->toolbar().performItem(ui::ToolbarItem::toggleSidebarIdentifier));
  EXPECT_FALSE(view.isSidebarCollapsed());

  const double y = ui::Toolbar::height + 300;
  test.sendMouse(EventType::leftMouseDown, onScreen(*window, {200.5, y}));
  test.sendMouse(EventType::leftMouseDragged, onScreen(*window, {20, y}));
  EXPECT_FALSE(view.isSidebarCollapsed());
  EXPECT_EQ(view.sidebarWidth(), 200);
  test.sendMouse(EventType::leftMouseDragged, onScreen(*window, {900, y}));
  test.sendMouse(EventType::leftMouseUp, onScreen(*window, {900, y}));
  EXPECT_EQ(view.sidebarWidth(), 320);
}

struct KeyCase {
  const char* name;
  enum class Click { sidebar, list, toolbar } click;
  ManagerPage page;
  std::uint16_t key;
  std::uint32_t modifiers = 0;
  bool selected = true;
  bool renaming = false;
  bool editing = false;
  bool collapsed = false;
  // What comes out.
  bool delivered = true;
  ManagerPage pageAfter = page;
  int closed = 0;
  int selectedRowAfter = 0;
};

TEST_F(ManagerSplitViewTests, keysActOnThePaneLastClicked) {
  using Click = KeyCase::Click;
  const std::vector<KeyCase> cases{
      {.name = "Down on About, sidebar", .click = Click::sidebar, .page = ManagerPage::about, .key = 125,
       .delivered = false},
      {.name = "Down on General, sidebar", .click = Click::sidebar, .page = ManagerPage::general, .key = 125,
       .delivered = false, .pageAfter = ManagerPage::shortcuts},
      {.name = "Up on Pins, sidebar", .click = Click::sidebar, .page = ManagerPage::pins, .key = 126,
       .delivered = false},
      {.name = "Up with the sidebar collapsed", .click = Click::sidebar, .page = ManagerPage::general, .key = 126,
       .collapsed = true},
      {.name = "Shift-Down, sidebar", .click = Click::sidebar, .page = ManagerPage::general, .key = 125,
       .modifiers = ModifierFlag::shift},
      {.name = "Down with Caps Lock, sidebar", .click = Click::sidebar, .page = ManagerPage::general, .key = 125,
       .modifiers = ModifierFlag::capsLock | ModifierFlag::function, .delivered = false,
       .pageAfter = ManagerPage::shortcuts},
      {.name = "Delete, sidebar", .click = Click::sidebar, .page = ManagerPage::pins, .key = 51},
      {.name = "Command-Delete, list", .click = Click::list, .page = ManagerPage::pins, .key = 51,
       .modifiers = ModifierFlag::command, .delivered = false, .closed = 1},
      {.name = "Forward Delete, list", .click = Click::list, .page = ManagerPage::pins, .key = 117,
       .delivered = false, .closed = 1},
      {.name = "Shift-Delete, list", .click = Click::list, .page = ManagerPage::pins, .key = 51,
       .modifiers = ModifierFlag::shift},
      {.name = "Delete without a selection, list", .click = Click::list, .page = ManagerPage::pins, .key = 51,
       .selected = false, .delivered = false, .selectedRowAfter = -1},
      {.name = "Down, list", .click = Click::list, .page = ManagerPage::pins, .key = 125, .delivered = false,
       .selectedRowAfter = 1},
      {.name = "Down on General, list", .click = Click::list, .page = ManagerPage::general, .key = 125},
      {.name = "Escape while renaming", .click = Click::list, .page = ManagerPage::pins, .key = 53,
       .renaming = true, .editing = true, .delivered = false},
      {.name = "Option-Escape while renaming", .click = Click::list, .page = ManagerPage::pins, .key = 53,
       .modifiers = ModifierFlag::option, .renaming = true, .editing = true},
      {.name = "Down while renaming", .click = Click::sidebar, .page = ManagerPage::general, .key = 125,
       .renaming = true},
      {.name = "Down while a field edits, sidebar", .click = Click::sidebar, .page = ManagerPage::general,
       .key = 125, .editing = true},
      {.name = "Delete while a field edits, list", .click = Click::list, .page = ManagerPage::pins, .key = 51,
       .editing = true},
      {.name = "Down after a click in the toolbar", .click = Click::toolbar, .page = ManagerPage::general,
       .key = 125},
  };
  addPins(3);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    model.setPage(ManagerPage::pins);
    model.setSelectedPinID(model.rows()[0].id());
    model.setRenaming(std::nullopt);
    closed.clear();
    if (split->splitView().isSidebarCollapsed()) split->toolbar().performItem(ui::ToolbarItem::toggleSidebarIdentifier);
    test.runUntilIdle();
    switch (c.click) {
      case KeyCase::Click::sidebar: clickSidebar(); break;
      case KeyCase::Click::list: clickList(); break;
      case KeyCase::Click::toolbar: test.click(onScreen(*window, {600, 20})); break;
    }
    // Switched without a click in the window, as the status menu does.
    model.setPage(c.page);
    if (!c.selected) model.setSelectedPinID(std::nullopt);
    if (c.renaming) model.setRenaming(model.rows()[0].id());
    if (c.collapsed) split->toolbar().performItem(ui::ToolbarItem::toggleSidebarIdentifier);
    auto focus = std::make_shared<FocusStandIn>(Rect{0, 0, 1, 1}, c.editing);
    split->splitView().detail()->addSubview(focus);
    ASSERT_TRUE(window->makeFirstResponder(focus));

    test.pressKey(c.key, c.modifiers);
    EXPECT_EQ(!focus->keys.empty(), c.delivered);
    EXPECT_EQ(model.page(), c.pageAfter);
    EXPECT_EQ(int(closed.size()), c.closed);
    if (c.closed) {
      EXPECT_EQ(closed[0], model.rows()[0].id());
    }
    if (c.selectedRowAfter < 0) {
      EXPECT_FALSE(model.selectedPinID());
    } else {
      EXPECT_EQ(model.selectedPinID(), model.rows()[std::size_t(c.selectedRowAfter)].id());
    }
    if (c.renaming && !c.delivered) {
      EXPECT_FALSE(model.renaming());
      EXPECT_FALSE(window->firstResponder()) << "the field loses focus";
    } else if (c.renaming) {
      EXPECT_TRUE(model.renaming());
    }
    focus->removeFromSuperview();
  }
}

TEST_F(ManagerSplitViewTests, otherWindowsKeysAreUntouched) {
  clickSidebar();
  auto other = test.showWindow({1000, 100, 200, 200}, ui::WindowStyle{});
  auto focus = std::make_shared<FocusStandIn>(Rect{0, 0, 10, 10}, false);
  auto content = std::make_shared<ui::View>(Rect{0, 0, 200, 200});
  other->setContentView(content);
  content->addSubview(focus);
  other->makeKey();
  ASSERT_TRUE(other->makeFirstResponder(focus));
  test.pressKey(125);
  EXPECT_EQ(focus->keys, std::vector<std::uint16_t>{125});
  EXPECT_EQ(model.page(), ManagerPage::pins);
}

TEST_F(ManagerSplitViewTests, aClickInTheListEndsAFieldsEditingAndIsThenDelivered) {
  addPins(1);
  test.runUntilIdle();
  auto field = std::make_shared<FocusStandIn>(Rect{0, 0, 10, 10}, true);
  auto list = std::make_shared<FocusStandIn>(split->splitView().detail()->bounds(), false);
  split->splitView().detail()->addSubview(list);
  split->splitView().detail()->addSubview(field);
  ASSERT_TRUE(window->makeFirstResponder(field));
  clickList();
  EXPECT_FALSE(window->firstResponder());
  EXPECT_EQ(list->clicks.size(), 1u);
}

TEST_F(ManagerSplitViewTests, aClickBesideASidebarRowsContentIsMovedIntoIt) {
  std::vector<ui::Event> seen;
  auto recorder = test.ui().events().addLocalMonitor(ui::eventMask(EventType::leftMouseDown), [&](const ui::Event& event) {
    seen.push_back(event);
    return ui::MonitorAnswer::deliver();
  });
  const Rect content = sidebarRow(ManagerPage::source, PinSidebarRow::rowId);
  const Point beside{content.minX() - 1, content.midY()};
  test.click(onScreen(*window, beside));
  ASSERT_EQ(seen.size(), 1u);
  const Point expected = onScreen(*window, {content.minX() + 1, content.midY()});
  EXPECT_DOUBLE_EQ(seen[0].locationInScreen.x, expected.x);
  EXPECT_DOUBLE_EQ(seen[0].locationInScreen.y, expected.y);

  // Inside the content, or below every row, the click stays where it was.
  seen.clear();
  test.click(onScreen(*window, {content.midX(), content.midY()}));
  clickSidebar();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_DOUBLE_EQ(seen[0].locationInScreen.x, onScreen(*window, {content.midX(), 0}).x);
  EXPECT_DOUBLE_EQ(seen[1].locationInScreen.x, onScreen(*window, {100, 0}).x);
}

}  // namespace
}  // namespace zelvora
