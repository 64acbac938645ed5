#include "PinUI/PinListView.hpp"

#include <gtest/gtest.h>

#include "PinUI/DeckSectionHeader.hpp"
#include "PinUI/L10nAccessors.hpp"
#include "PinUI/ManagerWindowController.hpp"
#include "PinUI/PinColors.hpp"
#include "PinUI/PinListColumnView.hpp"
#include "PinUI/PinRowView.hpp"
#include "PinUI/PinSelectionRows.hpp"
#include "PinUI/tests/PinsPageFixture.hpp"
#include "PinUI/tests/ResolvedColor.hpp"

namespace zelvora {
namespace {

using testing::capturePin;
using testing::deck;
using testing::inDeck;
using testing::resolved;

class PinsPageTests : public ::testing::Test, public testing::PinsPageFixture {
 protected:
  static std::string row(const PinSpec& pin) { return PinListColumnView::rowId(pin.id); }
  static std::string header(const PinDeck& deck) { return PinListColumnView::headerId(deck.id.description()); }
  static std::string otherHeader() { return PinListColumnView::headerId("other"); }

  double listWidth() const { return laid(PinListView::listPaneIdentifier)->frame.width(); }
  std::optional<std::string> scrolledTo() const { return host->scrolledTo(PinListColumnView::scrollViewId); }

  // Clicks (once or twice) a row as the pointer would.
  void click(const PinSpec& pin, int count = 1) {
    const ui::LaidOutNode* target = laid(row(pin))->find(count == 2 ? PinSelectionRow::doubleClickId : PinSelectionRow::rowId);
    ASSERT_TRUE(target);
    ASSERT_TRUE(host->activate(target->identity));
    test.runUntilIdle();
  }

  void dragDivider(double distance) {
    ASSERT_TRUE(host->press(PinListView::dividerId, true));
    ASSERT_TRUE(host->dragPress(PinListView::dividerId, {distance, 0}));
    ASSERT_TRUE(host->press(PinListView::dividerId, false));
    test.runUntilIdle();
  }
};

TEST_F(PinsPageTests, withoutPinsThePageInvitesToPickWithTheHotkeyWhenThereIsOne) {
  struct Case {
    std::optional<Hotkey> hotkey;
    std::string description;
  };
  const L10n::Manager texts(l10n);
  const Case cases[] = {{std::nullopt, texts.emptyDetail()}, {Hotkey::startPicking, texts.emptyDetailWithHotkey("⌥⌘P")}};
  show({760, 600});
  for (const Case& c : cases) {
    model.modifySettings([&](ManagerSettings& settings) { settings.startPickingHotkey = c.hotkey; });
    test.runUntilIdle();
    ASSERT_TRUE(laid(PinListView::emptyStateId));
    EXPECT_EQ(laid(PinListView::emptyDescriptionId)->node->title, c.description);
  }
  EXPECT_FALSE(laid(PinListView::listPaneIdentifier));
  ASSERT_TRUE(host->tap(PinListView::startPickingId));
  EXPECT_EQ(calls, std::vector<std::string>{"startPicking"});
}

TEST_F(PinsPageTests, theSplitGivesTheListItsWidthAndTheDetailTheRest) {
  struct Case {
    double width;
    double list;
    double detailX;
    double detail;
  };
  const Case cases[] = {{1001, 260, 261, 740}, {501, 190, 191, 310}, {151, 75, 76, 75}};
  setRows({capturePin()});
  for (const Case& c : cases) {
    show({c.width, 600});
    EXPECT_EQ(laid(PinListView::listPaneIdentifier)->frame, (Rect{0, 0, c.list, 600})) << c.width;
    EXPECT_EQ(laid(PinListView::detailPaneId)->frame, (Rect{c.detailX, 0, c.detail, 600})) << c.width;
  }
}

TEST_F(PinsPageTests, aDividerDragInAWideWindowIsKeptAcrossResizesUntilThePageEmpties) {
  const PinSpec pin = capturePin();
  setRows({pin});
  show({1001, 600});
  dragDivider(40);
  EXPECT_EQ(listWidth(), 300);
  host->setSize({1201, 600});
  test.runUntilIdle();
  EXPECT_EQ(listWidth(), 300);
  host->setSize({701, 600});
  test.runUntilIdle();
  EXPECT_EQ(listWidth(), 280) << "held within the bounds";
  EXPECT_EQ(page.splitLayout()->preferredListWidth(), 300);

  setRows({});
  EXPECT_TRUE(laid(PinListView::emptyStateId));
  setRows({pin});
  host->setSize({1001, 600});
  test.runUntilIdle();
  EXPECT_EQ(listWidth(), 260) << "a new split starts at the ideal width";
}

TEST_F(PinsPageTests, aDividerDragInANarrowWindowIsNotKept) {
  setRows({capturePin()});
  show({501, 600});
  dragDivider(60);
  EXPECT_EQ(listWidth(), 190);
  EXPECT_EQ(page.splitLayout()->preferredListWidth(), 260);
}

TEST_F(PinsPageTests, sectionsHaveHeadersUnlessTheOnlyOneHasNoDeck) {
  const PinDeck work = deck("Work");
  const PinDeck anonymous = deck(std::nullopt, DeckMode::docked(DockPlacement(DockEdge::left, 0.5)));
  const PinSpec free = capturePin();
  const PinSpec inWork = inDeck(capturePin(), work.id);
  const PinSpec docked = inDeck(capturePin(), anonymous.id);
  struct Case {
    const char* name;
    std::vector<PinDeck> decks;
    std::vector<PinSpec> pins;
    bool workHeader;
    bool otherHeader;
  };
  const Case cases[] = {
      {"ungrouped pins", {}, {free}, false, false},
      {"an anonymous deck only", {anonymous}, {free, docked}, false, false},
      {"one named deck holding every pin", {work}, {inWork}, true, false},
      {"a named deck and free pins", {work}, {inWork, free}, true, true},
  };
  show({1001, 600});
  for (const Case& c : cases) {
    model.setDecks(c.decks);
    setRows(c.pins);
    EXPECT_EQ(bool(laid(header(work))), c.workHeader) << c.name;
    EXPECT_EQ(bool(laid(otherHeader())), c.otherHeader) << c.name;
  }
  const ui::LaidOutNode* other = laid(otherHeader());
  EXPECT_EQ(other->find(DeckSectionHeader::titleId)->node->title, L10n::Deck(l10n).managerOtherPins());
  EXPECT_EQ(other->find(DeckSectionHeader::countId)->node->title, "1");
  EXPECT_FALSE(other->find(DeckSectionHeader::modeMenuId));
  EXPECT_FALSE(other->find(DeckSectionHeader::commandMenuId));
  EXPECT_EQ(laid(header(work))->find(DeckSectionHeader::titleId)->node->title, "Work");
}

TEST_F(PinsPageTests, aNewSelectionScrollsToItsRowButTheSameOneWrittenAgainDoesNot) {
  const PinSpec a = capturePin("A");
  const PinSpec b = capturePin("B");
  const PinSpec c = capturePin("C");
  setRows({a, b, c});
  show({1001, 200});
  EXPECT_EQ(scrolledTo(), std::nullopt) << "the first showing scrolls nothing";

  click(b);
  EXPECT_EQ(model.selectedPinID(), b.id);
  EXPECT_EQ(scrolledTo(), row(b));
  model.setSelectedPinID(c.id);  // from outside the list
  test.runUntilIdle();
  EXPECT_EQ(scrolledTo(), row(c));
  model.selectNeighbor(-1);  // the keyboard
  test.runUntilIdle();
  EXPECT_EQ(scrolledTo(), row(b));

  ASSERT_TRUE(host->scrollTo(row(a)));  // the user scrolled away
  model.modifyRows([](std::vector<PinRow>& rows) { rows[0].sourceHidden = true; });  // a thumbnail tick
  test.runUntilIdle();
  EXPECT_EQ(model.selectedPinID(), b.id);
  EXPECT_EQ(scrolledTo(), row(a)) << "the rewritten selection stays where the user looks";
}

TEST_F(PinsPageTests, theRowSlidesIntoViewUnlessMotionIsReduced) {
  std::vector<PinSpec> pins;
  for (int index = 0; index < 6; ++index) pins.push_back(capturePin("P" + std::to_string(index)));
  for (const bool reduced : {false, true}) {
    test.appearance().setReduceMotion(reduced);
    setRows(pins);
    model.setSelectedPinID(pins[0].id);
    show({1001, 200});
    model.setSelectedPinID(pins[5].id);
    test.runUntilIdle();
    EXPECT_GT(laid(PinListColumnView::scrollViewId)->contentOffset.y, 0) << reduced;
    const auto drawn = host->presentation(PinListColumnView::rowsId, test.env().now());
    ASSERT_TRUE(drawn);
    EXPECT_EQ(drawn->offset.y > 0, !reduced) << "drawn where it was, sliding up";
    test.advance(std::chrono::milliseconds(200));
    EXPECT_EQ(host->presentation(PinListColumnView::rowsId, test.env().now())->offset.y, 0) << reduced;
  }
}

TEST_F(PinsPageTests, aDoubleClickSelectsAndShowsThePin) {
  const PinSpec a = capturePin("A");
  const PinSpec b = capturePin("B");
  setRows({a, b});
  show({1001, 600});
  click(b, 2);
  EXPECT_EQ(model.selectedPinID(), b.id);
  EXPECT_EQ(calls, std::vector<std::string>{"showPin " + b.id.description()});
}

TEST_F(PinsPageTests, withNoSelectionTheFirstRowIsDrawnSelected) {
  const PinSpec a = capturePin("A");
  const PinSpec b = capturePin("B");
  setRows({a, b});
  model.setSelectedPinID(std::nullopt);
  show({1001, 600});
  const auto title = [&](const PinSpec& pin) { return resolved(laid(row(pin))->find(PinRowView::titleId)->node->foreground); };
  EXPECT_EQ(title(a), resolved(PinColor::accent()));
  EXPECT_EQ(title(b), resolved(PinColor::textPrimary()));
}

TEST_F(PinsPageTests, aRowDroppedOnAHeaderMovesThePinIntoThatHeadersDeck) {
  const PinDeck work = deck("Work");
  const PinDeck home = deck("Home");
  const PinSpec inWork = inDeck(capturePin("W"), work.id);
  const PinSpec free = capturePin("F");
  model.setDecks({work, home});
  setRows({inWork, free});
  show({1001, 600});
  struct Case {
    PinSpec pin;
    std::string onto;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {inWork, header(work), {}},
      {inWork, header(home), {"moveToDeck " + inWork.id.description() + " " + home.id.description()}},
      {inWork, otherHeader(), {"moveToDeck " + inWork.id.description() + " none"}},
      {free, otherHeader(), {}},
      {free, header(work), {"moveToDeck " + free.id.description() + " " + work.id.description()}},
  };
  for (const Case& c : cases) {
    calls.clear();
    EXPECT_TRUE(host->drag(row(c.pin), c.onto)) << c.onto;
    EXPECT_EQ(calls, c.calls) << c.pin.title << " onto " << c.onto;
  }
  calls.clear();
  EXPECT_TRUE(host->drop(header(home), {ui::PasteboardItem::text("no pin")})) << "taken all the same";
  EXPECT_TRUE(calls.empty());
}

TEST_F(PinsPageTests, aHeaderIsHighlightedWhileADragIsOverIt) {
  const PinDeck work = deck("Work");
  model.setDecks({work});
  setRows({inDeck(capturePin(), work.id), capturePin()});
  show({1001, 600});
  const std::string identity = laid(header(work))->identity;
  EXPECT_FALSE(laid(header(work))->node->background);
  ASSERT_TRUE(host->setTargeted(identity, true));
  test.runUntilIdle();
  EXPECT_EQ(resolved(laid(header(work))->node->background), resolved(PinColor::accentSoft()));
  ASSERT_TRUE(host->setTargeted(identity, false));
  test.runUntilIdle();
  EXPECT_FALSE(laid(header(work))->node->background);
}

TEST_F(PinsPageTests, inTheManagerWindowAClickInTheListLetsTheArrowKeysMoveTheSelectionIntoView) {
  const PinSpec a = capturePin("A");
  const PinSpec b = capturePin("B");
  setRows({a, b});
  ManagerWindowController controller(test.ui(), model, l10n, foundation::UserDefaults::inMemory(), withPinsPage(page));
  controller.show(ManagerPage::pins);
  test.runUntilIdle();
  const auto window = controller.hostWindow();
  const Rect content = window->contentRect(window->frame());
  // The list column starts beside the 200 pt sidebar and its divider, under the 38 pt toolbar.
  test.click({content.minX() + 300, content.maxY() - 100});
  test.runUntilIdle();
  test.pressKey(ManagerSplitViewController::downArrowKey);
  test.runUntilIdle();
  EXPECT_EQ(model.selectedPinID(), b.id);
  EXPECT_EQ(controller.splitViewController()->detailHost().scrolledTo(PinListColumnView::scrollViewId), row(b));
}

}  // namespace
}  // namespace zelvora
