#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "PinUI/DeckGeometry.hpp"
#include "PinUI/L10nAccessors.hpp"
#include "PinUI/tests/DeckPresenterFixture.hpp"
#include "PinUI/tests/PinSpecFixtures.hpp"

namespace zelvora {
namespace {

using namespace std::chrono_literals;
using testing::Calls;
using testing::dockedAt;
using DropAction = DeckPresenter::DropAction;

// On the 1440 x 875 visible screen: a deck docked at the right edge with two members, a named
// pinned deck of two pins side by side, and a free pin. Every drop and every member lookup (which
// each handle layout makes) is counted.
struct DragFixture : testing::PresenterFixture {
  DragFixture() {
    top = addWindow("Top", {300, 700});
    lower = addWindow("Lower", {300, 500});
    left = addWindow("Left", {400, 400}, {200, 100});
    right = addWindow("Right", {650, 450}, {150, 100});
    free = addWindow("Free", {100, 250});
    presenter.onDrop = [this](const PinID& pin, const DropAction& action) { drops.emplace_back(pin, action); };
    const auto lookup = presenter.memberInfo;
    presenter.memberInfo = [this, lookup](const PinID& pin) {
      ++lookups;
      return lookup(pin);
    };
    updateDecks();
    forgetCalls();
  }
  void updateDecks() {
    update({side, board}, {{top, side.id}, {lower, side.id}, {left, board.id}, {right, board.id}});
  }

  Rect resting() { return presenter.restingHandleFrames().at(side.id); }
  bool glowShown() { return presenter.glow().strip()->isVisible() || presenter.glow().hint()->isVisible(); }
  DeckHandleView::Style::Kind handleKind() { return handle(side)->handle()->style().kind; }
  void drag(const PinID& pin, Point pointer, Rect frame) {
    test.pointer().setLocation(pointer);
    presenter.pinDragging(pin, frame);
  }

  // The pointer resting on a member of the pinned deck.
  void hoverBoard() {
    test.pointer().setLocation({500, 350});
    presenter.pinHover(left, true);
  }
  bool gripShown() { return presenter.gripDeck().has_value() && presenter.grip().panel()->isVisible(); }
  Rect gripFrame() { return presenter.grip().panel()->frame(); }
  void send(ui::EventType type, Point at) { testing::sendMouse(test, type, at); }

  PinDeck side = testing::deck("Side", dockedAt(DockEdge::right));
  PinDeck board = testing::deck("Board", DeckMode::pinned());
  PinID top{Uuid()}, lower{Uuid()}, left{Uuid()}, right{Uuid()}, free{Uuid()};
  std::vector<std::pair<PinID, DropAction>> drops;
  int lookups = 0;
};

// A frame well inside the screen: only a handle under the pointer offers a drop.
const Rect inside{600, 300, 200, 150};

TEST(DeckDrag, TheJoinTargetIsAHandleWithinSixPointsOfItsRestingFrameOfAnotherDeck) {
  struct Case {
    const char* name;
    bool ownDeck;
    double outside;  // how far left of the resting handle the pointer is; negative: inside it
    Rect frame;
    bool joins;
    std::optional<DockEdge> docks;
  };
  const Case cases[] = {
      {"five points outside", false, 5, inside, true, {}},
      {"six points outside", false, 6, inside, true, {}},
      {"seven points outside", false, 7, inside, false, {}},
      {"on the handle", false, -10, inside, true, {}},
      {"own deck's handle", true, -10, inside, false, {}},
      {"own deck's handle, frame past the edge", true, -10, {1320, 300, 200, 150}, false, DockEdge::right},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DragFixture f;
    const Rect handle = f.resting();
    const PinID pin = c.ownDeck ? f.top : f.free;
    f.drag(pin, {handle.minX() - c.outside, handle.midY()}, c.frame);
    const auto action = f.presenter.dropAction();
    if (c.joins) {
      EXPECT_EQ(action, DropAction::join(f.side.id));
      EXPECT_EQ(f.handleKind(), DeckHandleView::Style::Kind::dropTarget);
      EXPECT_FALSE(f.glowShown());
    } else if (c.docks) {
      ASSERT_TRUE(action && !action->joinedDeck());
      EXPECT_EQ(std::get<DockPlacement>(action->target).edge, *c.docks);
      EXPECT_NE(f.handleKind(), DeckHandleView::Style::Kind::dropTarget);
    } else {
      EXPECT_EQ(action, std::nullopt);
      EXPECT_NE(f.handleKind(), DeckHandleView::Style::Kind::dropTarget);
    }
  }
}

TEST(DeckDrag, TheHandlesAreLaidOutAgainOnlyWhenTheDropChanges) {
  DragFixture f;
  const Rect handle = f.resting();
  const Point onHandle{handle.midX(), handle.midY()};
  f.lookups = 0;

  f.drag(f.free, {500, 500}, inside);
  f.drag(f.free, {510, 500}, inside.offsetBy(10, 0));
  EXPECT_EQ(f.lookups, 0);  // no drop before, none now

  f.drag(f.free, onHandle, inside);
  const int entering = f.lookups;
  EXPECT_GT(entering, 0);
  f.drag(f.free, {onHandle.x + 1, onHandle.y - 1}, inside);
  EXPECT_EQ(f.lookups, entering);  // the same join

  f.drag(f.free, {500, 500}, {1320, 300, 200, 150});
  const int docking = f.lookups;
  EXPECT_GT(docking, entering);
  f.drag(f.free, {500, 501}, {1320, 300, 200, 150});
  EXPECT_EQ(f.lookups, docking);  // the same edge and height
  f.drag(f.free, {500, 501}, {1320, 100, 200, 150});
  EXPECT_GT(f.lookups, docking);  // another height on the edge
}

TEST(DeckDrag, ADropOnAJoinTargetIsTakenAndClearsTheGlowAndTheDropStyle) {
  DragFixture f;
  const Rect handle = f.resting();
  f.drag(f.free, {500, 500}, {1320, 300, 200, 150});
  EXPECT_TRUE(f.glowShown());
  f.drag(f.free, {handle.midX(), handle.midY()}, inside);

  EXPECT_TRUE(f.presenter.pinDragEnded(f.free));
  ASSERT_EQ(f.drops.size(), 1u);
  EXPECT_EQ(f.drops[0].first, f.free);
  EXPECT_EQ(f.drops[0].second, DropAction::join(f.side.id));
  EXPECT_FALSE(f.glowShown());
  EXPECT_EQ(f.handleKind(), DeckHandleView::Style::Kind::normal);
  EXPECT_EQ(f.presenter.dropAction(), std::nullopt);
  // Nothing is left over for the next drag.
  EXPECT_FALSE(f.presenter.pinDragEnded(f.free));
  EXPECT_EQ(f.drops.size(), 1u);
}

TEST(DeckDrag, AFramePastAnOuterEdgeGlowsThereWithItsHintAndADropDocks) {
  struct Case {
    DockEdge edge;
    Rect frame;  // 40 % of its width past the edge
  };
  for (const Case c : {Case{DockEdge::right, {1320, 300, 200, 150}}, Case{DockEdge::left, {-80, 300, 200, 150}}}) {
    SCOPED_TRACE(rawValue(c.edge));
    DragFixture f;
    f.drag(f.free, {700, 400}, c.frame);
    const Rect strip = f.presenter.glow().strip()->frame();
    EXPECT_TRUE(f.presenter.glow().strip()->isVisible());
    EXPECT_TRUE(f.presenter.glow().hint()->isVisible());
    EXPECT_EQ(c.edge == DockEdge::right ? strip.maxX() : strip.minX(), c.edge == DockEdge::right ? 1440 : 0);
    const L10n::Deck texts(f.l10n);
    EXPECT_EQ(f.presenter.glow().hintLabel()->text(),
              c.edge == DockEdge::right ? texts.dropToDockRight() : texts.dropToDockLeft());

    EXPECT_TRUE(f.presenter.pinDragEnded(f.free));
    ASSERT_EQ(f.drops.size(), 1u);
    const auto placement = DeckGeometry::dockTarget(c.frame, Point{700, 400}, f.presenter.screens());
    EXPECT_EQ(f.drops[0].second, DropAction::dock(*placement));
    EXPECT_EQ(placement->edge, c.edge);
    EXPECT_FALSE(f.glowShown());
  }
}

TEST(DeckDrag, ADropWithoutATargetLeavesAnOpenOrPoppedMemberWhereItWasDropped) {
  DragFixture f;
  f.drag(f.free, {1000, 700}, {900, 600, 200, 150});
  EXPECT_FALSE(f.presenter.pinDragEnded(f.free));
  EXPECT_TRUE(f.drops.empty());

  // A member of the open deck, dragged away from the column and dropped on nothing.
  f.presenter.expand(f.side.id);
  f.window(f.top).presented = Point{500, 600};  // where the drag left the panel
  f.forgetCalls();
  f.drag(f.top, {600, 550}, f.window(f.top).frame());
  EXPECT_FALSE(f.presenter.pinDragEnded(f.top));
  EXPECT_EQ(f.presenter.expanded()->topLefts.at(f.top), (Point{500, 600}));
  f.presenter.refresh();
  EXPECT_EQ(f.calls(f.top), Calls{});

  // A popped member of the closed deck.
  f.presenter.collapse();
  f.presenter.reveal(f.lower);
  f.window(f.lower).presented = Point{700, 300};
  f.forgetCalls();
  f.drag(f.lower, {800, 250}, f.window(f.lower).frame());
  EXPECT_FALSE(f.presenter.pinDragEnded(f.lower));
  EXPECT_EQ(f.presenter.poppedTopLefts().at(f.lower), (Point{700, 300}));
  f.presenter.refresh();
  EXPECT_EQ(f.calls(f.lower), Calls{});
}

TEST(DeckDrag, HoveringAPoppedMemberOpensItsDeck) {
  DragFixture f;
  f.presenter.reveal(f.lower);
  f.presenter.pinHover(f.lower, true);
  ASSERT_TRUE(f.presenter.expanded());
  EXPECT_EQ(f.presenter.expanded()->deck, f.side.id);
}

// --- The grip ---

TEST(DeckGrip, ShowsAboveANamedPinnedDeckAfterTheDelayAsWideAsItsLabelNeeds) {
  DragFixture f;
  f.hoverBoard();
  f.test.advance(400ms - 1ms);
  EXPECT_FALSE(f.gripShown());
  f.test.advance(1ms);
  ASSERT_TRUE(f.gripShown());
  EXPECT_EQ(f.presenter.gripDeck(), f.board.id);

  // The group spans x 400...800 and tops out at 450.
  const auto& capsule = f.presenter.grip().capsule();
  EXPECT_EQ(capsule->text(), "Board");
  const double width = std::ceil(44 + capsule->label()->cellSize().width);
  EXPECT_EQ(f.gripFrame(), (Rect{400, 454, width, 28}));

  // A longer name gives a wider grip.
  f.board.name = "Board with a longer name";
  f.updateDecks();
  f.hoverBoard();
  f.test.advance(400ms);
  EXPECT_GT(f.gripFrame().width(), width);
  EXPECT_EQ(f.gripFrame().width(), std::ceil(44 + capsule->label()->cellSize().width));
}

TEST(DeckGrip, NeverShowsForAnUnfitDeckOrAPointerThatLeftInTime) {
  struct Case {
    const char* name;
    std::function<void(DragFixture&)> arrange;
  };
  const Case cases[] = {
      {"anonymous deck", [](DragFixture& f) { f.board.name.reset(); f.updateDecks(); }},
      {"one pin",
       [](DragFixture& f) { f.update({f.side, f.board}, {{f.top, f.side.id}, {f.left, f.board.id}}); }},
      {"all hidden", [](DragFixture& f) { f.presenter.setAllHidden(true); }},
      {"docked deck", [](DragFixture& f) { f.board.mode = dockedAt(DockEdge::left); f.updateDecks(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DragFixture f;
    c.arrange(f);
    f.hoverBoard();
    f.test.advance(1s);
    EXPECT_FALSE(f.gripShown());
  }

  DragFixture f;
  f.hoverBoard();
  f.test.advance(399ms);
  f.presenter.pinHover(f.left, false);
  f.test.advance(1s);
  EXPECT_FALSE(f.gripShown());
}

TEST(DeckGrip, TicksKeepItWhileThePointerIsNearTheGripOrTheGroupAndNeverDuringAGripDrag) {
  DragFixture f;
  f.hoverBoard();
  f.test.advance(400ms);
  const Rect grip = f.gripFrame();
  struct Place {
    const char* name;
    Point at;
    bool keeps;
  };
  const Place places[] = {
      {"in the group", {500, 350}, true},
      {"between the pins, inside the bounds", {625, 420}, true},
      {"four points left of the grip", {grip.minX() - 4, grip.midY()}, true},
      {"under four points above the grip", {grip.midX(), grip.maxY() + 3.5}, true},
      {"four points below the group", {500, 296}, true},
      {"five points right of the grip", {grip.maxX() + 5, grip.midY()}, false},
  };
  for (const auto& place : places) {
    SCOPED_TRACE(place.name);
    f.test.pointer().setLocation(place.at);
    f.presenter.pinHover(f.left, false);
    f.test.advance(1s);
    EXPECT_EQ(f.gripShown(), place.keeps);
  }

  f.hoverBoard();
  f.test.advance(400ms);
  ASSERT_TRUE(f.gripShown());
  // Away while the grip is pressed: kept; once released, hidden at the next tick.
  const Point press{grip.midX(), grip.midY()};
  f.send(ui::EventType::leftMouseDown, press);
  f.test.pointer().setLocation({100, 800});
  f.test.advance(1s);
  EXPECT_TRUE(f.gripShown());
  f.send(ui::EventType::leftMouseUp, press);
  f.test.pointer().setLocation({100, 800});
  f.test.advance(150ms);
  EXPECT_FALSE(f.gripShown());
  EXPECT_EQ(f.presenter.gripDeck(), std::nullopt);
}

// --- Dragging a pinned deck by its grip ---

// The pinned deck spans x 400...800 and y 300...450; its grip is shown.
struct GroupDragFixture : DragFixture {
  GroupDragFixture() {
    hoverBoard();
    test.advance(400ms);
    forgetCalls();
    press = {gripFrame().midX(), gripFrame().midY()};
    send(ui::EventType::leftMouseDown, press);
  }
  void dragBy(double dx, double dy) { send(ui::EventType::leftMouseDragged, {press.x + dx, press.y + dy}); }
  void releaseAt(double dx, double dy) { send(ui::EventType::leftMouseUp, {press.x + dx, press.y + dy}); }
  Point press;
};

TEST(DeckGroupDrag, EndingOverNoDockTargetMovesTheMembersByTheSnappedDisplacement) {
  GroupDragFixture f;
  // 11 pt from the screen's left side: snapping pulls the group to the 8 pt gap.
  f.dragBy(-389, 20);
  EXPECT_EQ(f.calls(f.left), Calls{"move(8,420)"});
  EXPECT_EQ(f.calls(f.right), Calls{"move(258,470)"});
  EXPECT_EQ(f.gripFrame().origin, (Point{8, 474}));
  EXPECT_FALSE(f.glowShown());

  f.releaseAt(-389, 20);
  ASSERT_EQ(f.moves.size(), 1u);
  EXPECT_EQ(f.moves[0], (std::map<PinID, Point>{{f.left, {8, 420}}, {f.right, {258, 470}}}));
  EXPECT_TRUE(f.modes.empty());
  EXPECT_TRUE(f.gripShown());  // where the last move put it
  EXPECT_EQ(f.gripFrame().origin, (Point{8, 474}));
}

TEST(DeckGroupDrag, EndingOverADockTargetPutsTheWindowsBackAndDocksTheDeck) {
  GroupDragFixture f;
  f.dragBy(850, 0);  // half the group past the right side
  EXPECT_TRUE(f.glowShown());
  EXPECT_EQ(f.calls(f.left), Calls{"move(1250,400)"});
  EXPECT_EQ(f.calls(f.right), Calls{"move(1500,450)"});

  f.releaseAt(850, 0);
  EXPECT_EQ(f.calls(f.left), Calls{"move(400,400)"});
  EXPECT_EQ(f.calls(f.right), Calls{"move(650,450)"});
  EXPECT_FALSE(f.glowShown());
  EXPECT_FALSE(f.gripShown());
  EXPECT_TRUE(f.moves.empty());
  ASSERT_EQ(f.modes.size(), 1u);
  EXPECT_EQ(f.modes[0].first, f.board.id);
  ASSERT_TRUE(f.modes[0].second.dockPlacement());
  EXPECT_EQ(f.modes[0].second.dockPlacement()->edge, DockEdge::right);
}

TEST(DeckGroupDrag, AGroupMovedOffEveryScreenFollowsThePointerUnsnapped) {
  GroupDragFixture f;
  f.releaseAt(3, 2000);
  ASSERT_EQ(f.moves.size(), 1u);
  EXPECT_EQ(f.moves[0], (std::map<PinID, Point>{{f.left, {403, 2400}}, {f.right, {653, 2450}}}));
  EXPECT_TRUE(f.modes.empty());
}

TEST(DeckGroupDrag, ADragCutShortByTheGripHidingLeavesNothingForTheNextDrag) {
  GroupDragFixture f;
  f.dragBy(10, 0);
  f.board.mode = dockedAt(DockEdge::left);  // the deck changes under the drag: the grip goes
  f.updateDecks();
  EXPECT_FALSE(f.gripShown());
  f.releaseAt(10, 0);
  EXPECT_TRUE(f.moves.empty());

  // The engine stored a new place meanwhile; the next drag starts from it.
  f.board.mode = DeckMode::pinned();
  f.updateDecks();
  f.window(f.left).storedTopLeft = {420, 400};
  f.hoverBoard();
  f.test.advance(400ms);
  f.forgetCalls();
  const Point press{f.gripFrame().midX(), f.gripFrame().midY()};
  f.send(ui::EventType::leftMouseDown, press);
  f.send(ui::EventType::leftMouseDragged, {press.x + 10, press.y});
  EXPECT_EQ(f.calls(f.left), Calls{"move(430,400)"});
}

}  // namespace
}  // namespace zelvora
