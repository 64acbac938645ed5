#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "PinUI/DeckGeometry.hpp"
#include "PinUI/tests/DeckPresenterFixture.hpp"
#include "PinUI/tests/PinSpecFixtures.hpp"

namespace zelvora {
namespace {

using namespace std::chrono_literals;
using testing::Calls;
using testing::dockedAt;

// A deck docked at the right edge of the 1440 x 875 visible screen with two members stacked 50 pt
// apart, and the pointer placed by the test. The owner answers a mode change with the changed deck.
struct HoverFixture : testing::PresenterFixture {
  explicit HoverFixture(double ratio = 0.4) {
    side.mode = dockedAt(DockEdge::right, ratio);
    top = addWindow("Top", {300, 700});
    lower = addWindow("Lower", {300, 500});
    presenter.onSetMode = [this](const PinDeckID& deck, const DeckMode& mode) {
      modes.emplace_back(deck, mode);
      if (deck == side.id) side.mode = mode;
      updateSide();
    };
    updateSide();
  }
  void updateSide() { update({side}, {{top, side.id}, {lower, side.id}}); }

  enum class Where { handle, member, betweenMembers, away };
  Point at(Where where) {
    if (where == Where::handle) return center(handle(side)->panel()->frame());
    if (where == Where::away) return {100, 100};
    const Point shown = presenter.expanded()->topLefts.at(top);
    // The members hang 200 pt apart, 150 pt high: 50 pt of empty space between them.
    return {shown.x + 100, where == Where::member ? shown.y - 75 : shown.y - 175};
  }
  static Point center(const Rect& r) { return {r.midX(), r.midY()}; }
  void pointTo(Where where) { test.pointer().setLocation(at(where)); }

  void enter(const PinDeck& deck) {
    test.pointer().setLocation(center(handle(deck)->panel()->frame()));
    handle(deck)->onHoverChange(true);
  }
  void leave(const PinDeck& deck) { handle(deck)->onHoverChange(false); }
  bool isOpen(const PinDeck& deck) { return presenter.expanded() && presenter.expanded()->deck == deck.id; }

  PinDeck side = testing::deck("Side", dockedAt(DockEdge::right));
  PinID top{Uuid()};
  PinID lower{Uuid()};
};

using Where = HoverFixture::Where;

TEST(DeckHover, EnteringAHandleOpensItsDeckAndAnotherHandleSwapsTheOpenDeckWithOneLeaveCheck) {
  HoverFixture f;
  const auto other = testing::deck("Other", dockedAt(DockEdge::left));
  const auto far = f.addWindow("Far", {700, 700});
  f.update({f.side, other}, {{f.top, f.side.id}, {f.lower, f.side.id}, {far, other.id}});
  EXPECT_FALSE(f.presenter.isLeaveCheckRunning());

  f.enter(f.side);
  EXPECT_TRUE(f.isOpen(f.side));
  EXPECT_TRUE(f.presenter.isLeaveCheckRunning());
  EXPECT_EQ(f.calls(f.top).back(), "slideIn(right)");

  f.leave(f.side);
  f.enter(other);
  EXPECT_TRUE(f.isOpen(other));
  EXPECT_EQ(f.calls(f.top), Calls{"slideOut(right)"});
  EXPECT_EQ(f.calls(far).back(), "slideIn(left)");
  // Only the new deck's check runs: resting on its handle keeps it open.
  f.test.advance(2s);
  EXPECT_TRUE(f.isOpen(other));
}

TEST(DeckHover, EnteringAHandleWhileAllPinsAreHiddenOpensNothing) {
  HoverFixture f;
  const auto hover = f.handle(f.side)->onHoverChange;
  f.presenter.setAllHidden(true);
  f.forgetCalls();
  hover(true);
  EXPECT_FALSE(f.presenter.expanded());
  EXPECT_FALSE(f.presenter.isLeaveCheckRunning());
  EXPECT_TRUE(f.noCalls());
}

TEST(DeckHover, TheOpenDeckClosesOnlyAfterThePointerStaysAwayLongEnough) {
  // The deck opens at t = 0 and the pointer moves right after; the check ticks every 30 ms and its
  // clock starts at the first tick that finds the pointer away.
  const struct {
    const char* name;
    Where first;
    std::optional<Where> after200ms;
    std::optional<std::chrono::milliseconds> closesAt;  // none: still open after a minute
    bool menuOpen = false;
    bool interacting = false;
  } cases[] = {
      {"resting on a member", Where::member, std::nullopt, std::nullopt},
      {"back on the handle", Where::handle, std::nullopt, std::nullopt},
      {"empty screen: 120 ms after the tick at 30 ms", Where::away, std::nullopt, 150ms},
      {"between the members: 600 ms", Where::betweenMembers, std::nullopt, 630ms},
      {"between the members, then outside: the next tick", Where::betweenMembers, Where::away, 210ms},
      {"the handle's menu is open", Where::away, std::nullopt, std::nullopt, true, false},
      {"a member is interacting", Where::away, std::nullopt, std::nullopt, false, true},
  };
  for (const auto& c : cases) {
    HoverFixture f;
    f.enter(f.side);
    f.leave(f.side);
    f.handle(f.side)->isMenuOpen = c.menuOpen;
    f.window(f.lower).interacting = c.interacting;
    f.pointTo(c.first);
    f.forgetCalls();
    if (c.after200ms) {
      f.test.advance(200ms);
      f.pointTo(*c.after200ms);
    }
    if (!c.closesAt) {
      f.test.advance(60s);
      EXPECT_TRUE(f.isOpen(f.side)) << c.name;
      EXPECT_TRUE(f.presenter.isLeaveCheckRunning()) << c.name;
      continue;
    }
    f.test.advance(*c.closesAt - 1ms - (c.after200ms ? 200ms : 0ms));
    EXPECT_TRUE(f.isOpen(f.side)) << c.name;
    f.test.advance(1ms);
    EXPECT_FALSE(f.presenter.expanded()) << c.name;
    EXPECT_FALSE(f.presenter.isLeaveCheckRunning()) << c.name;
    EXPECT_EQ(f.calls(f.top), Calls{"slideOut(right)"}) << c.name;
  }
}

TEST(DeckHover, ReenteringTheOpenHandleLaysTheDeckOutAgainAndRestartsTheLeaveClock) {
  HoverFixture f;
  f.enter(f.side);
  f.leave(f.side);
  f.pointTo(Where::away);
  f.test.advance(100ms);  // away since the tick at 30 ms

  f.window(f.top).storedTopLeft = {300, 720};  // now 220 pt above the lower member
  f.enter(f.side);
  f.leave(f.side);
  f.pointTo(Where::away);
  const auto& topLefts = f.presenter.expanded()->topLefts;
  EXPECT_EQ(topLefts.at(f.top).y - topLefts.at(f.lower).y, 220);
  // The clock starts again at the tick at 120 ms: without the restart the deck closes at 150 ms.
  f.test.advance(139ms);
  EXPECT_TRUE(f.isOpen(f.side));
  f.test.advance(1ms);
  EXPECT_FALSE(f.presenter.expanded());
}

TEST(DeckHover, ADeckWhoseWindowsWentOpensEmptyAndClosesAtTheNextTick) {
  HoverFixture f;
  const auto hover = f.handle(f.side)->onHoverChange;
  f.entries.clear();  // the windows closed; the handle goes at the next layout
  hover(true);
  ASSERT_TRUE(f.isOpen(f.side));
  EXPECT_TRUE(f.presenter.expanded()->topLefts.empty());
  f.test.advance(30ms);
  EXPECT_FALSE(f.presenter.expanded());
  EXPECT_FALSE(f.presenter.isLeaveCheckRunning());
}

TEST(DeckHover, TheLeaveCheckStopsAtItsNextTickOnceTheOpenDeckIsNoLongerDocked) {
  HoverFixture f;
  f.enter(f.side);
  f.side.mode = DeckMode::pinned();
  f.updateSide();
  EXPECT_FALSE(f.presenter.expanded());
  EXPECT_TRUE(f.presenter.isLeaveCheckRunning());
  f.test.advance(30ms);
  EXPECT_FALSE(f.presenter.isLeaveCheckRunning());
}

// --- Dragging a handle along its edge ---

TEST(DeckHandleDrag, AHandleStaysWithinTheMarginsOfItsScreenAndItsReleaseStoresTheRatio) {
  const double h = DeckHandleView::height;
  const struct {
    const char* name;
    double screenHeight;
    double proposedMinY;
    double minY;
  } cases[] = {
      {"above the top margin: 48 pt below the top", 875, 2000, 875 - 48 - h},
      {"below the bottom margin: 48 pt above the bottom", 875, -50, 48},
      {"within the margins: where the pointer puts it", 875, 300, 300},
      {"a screen too short for both: 48 pt above the bottom", 100, 80, 48},
  };
  for (const auto& c : cases) {
    HoverFixture f;
    const Rect screen{0, 0, 1440, c.screenHeight};
    f.presenter.screens = [screen] { return std::vector<Rect>{screen}; };
    f.updateSide();
    auto& panel = *f.handle(f.side);
    const Rect before = panel.panel()->frame();

    panel.onDragAlongEdge(c.proposedMinY, false);
    const Rect moved = panel.panel()->frame();
    EXPECT_EQ(moved, (Rect{before.minX(), c.minY, before.width(), before.height()})) << c.name;
    EXPECT_TRUE(f.modes.empty()) << c.name;

    panel.onDragAlongEdge(moved.minY(), true);
    ASSERT_EQ(f.modes.size(), 1u) << c.name;
    const auto placement = f.modes.back().second.dockPlacement();
    ASSERT_TRUE(placement) << c.name;
    EXPECT_EQ(placement->edge, DockEdge::right) << c.name;
    EXPECT_NEAR(placement->yRatio(), (c.screenHeight - (c.minY + h)) / c.screenHeight, 1e-9) << c.name;
    EXPECT_EQ(f.handle(f.side)->panel()->frame(), moved) << c.name;
  }
}

TEST(DeckHandleDrag, ReleasingTheOpenDecksHandleReopensTheDeckBesideItAndNoScreenSendsNothing) {
  HoverFixture f;
  f.enter(f.side);
  const double topBefore = f.presenter.expanded()->topLefts.at(f.top).y;
  auto& panel = *f.handle(f.side);
  panel.onDragAlongEdge(700, false);
  panel.onDragAlongEdge(700, true);
  ASSERT_EQ(f.modes.size(), 1u);
  ASSERT_TRUE(f.isOpen(f.side));
  const double topAfter = f.presenter.expanded()->topLefts.at(f.top).y;
  EXPECT_GT(topAfter, topBefore);
  EXPECT_EQ(f.window(f.top).presented->y, topAfter);
  EXPECT_LT(topAfter, f.presenter.restingHandleFrames().at(f.side.id).minY());

  const Rect frame = panel.panel()->frame();
  f.presenter.screens = [] { return std::vector<Rect>(); };
  panel.onDragAlongEdge(300, false);
  panel.onDragAlongEdge(300, true);
  EXPECT_EQ(f.modes.size(), 1u);
  EXPECT_EQ(panel.panel()->frame(), frame);
}

// --- The open deck's handle above its members' toolbars ---

TEST(DeckHandleLift, TheOpenHandleRisesEightPointsAboveANearToolbarButNeverAboveTheScreen) {
  const struct {
    const char* name;
    double ratio;
    double toolbarTopAboveHandleBottom;  // negative: below the handle's bottom
    double lift;
  } cases[] = {
      {"a toolbar 9 pt below the handle", 0.4, -9, 0},
      {"a toolbar 4 pt below the handle", 0.4, -4, 4},
      {"a toolbar reaching into the handle", 0.4, 20, 28},
      {"the screen's top stops it", 0, 45, 48},
  };
  for (const auto& c : cases) {
    HoverFixture f(c.ratio);
    f.test.appearance().setReduceMotion(true);  // handles jump
    f.enter(f.side);
    const Rect resting = f.presenter.restingHandleFrames().at(f.side.id);
    f.presenter.pinToolbarChanged(f.top, Rect{1200, resting.minY() + c.toolbarTopAboveHandleBottom - 30, 240, 30});
    EXPECT_EQ(f.handle(f.side)->panel()->frame(), resting.offsetBy(0, c.lift)) << c.name;
  }
}

TEST(DeckHandleLift, TheLiftHoldsWhileHoveredAndForAMomentAfterAndDropsAtTheRecheck) {
  HoverFixture f;
  f.test.appearance().setReduceMotion(true);
  f.enter(f.side);
  const Rect resting = f.presenter.restingHandleFrames().at(f.side.id);
  const Rect lifted = resting.offsetBy(0, 28);
  f.presenter.pinToolbarChanged(f.top, Rect{1200, resting.minY() - 10, 240, 30});
  ASSERT_EQ(f.handle(f.side)->panel()->frame(), lifted);

  f.presenter.pinToolbarChanged(f.top, std::nullopt);
  EXPECT_EQ(f.handle(f.side)->panel()->frame(), lifted) << "dropped under the pointer";

  f.pointTo(Where::member);
  f.leave(f.side);
  f.test.advance(290ms);
  f.presenter.refresh();
  EXPECT_EQ(f.handle(f.side)->panel()->frame(), lifted) << "dropped within the hold";
  f.test.advance(19ms);
  EXPECT_EQ(f.handle(f.side)->panel()->frame(), lifted);
  f.test.advance(1ms);
  EXPECT_EQ(f.handle(f.side)->panel()->frame(), resting) << "not laid out again at 0.31 s";
}

}  // namespace
}  // namespace zelvora
