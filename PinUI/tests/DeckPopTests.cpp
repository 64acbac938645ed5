#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "PinUI/tests/DeckPresenterFixture.hpp"
#include "PinUI/tests/PinSpecFixtures.hpp"

namespace zelvora {
namespace {

using namespace std::chrono_literals;
using testing::Calls;
using testing::dockedAt;

// One deck of each mode and a free pin: a docked deck at the right edge with two members, a
// pinned deck, a hidden deck, each with one member. Pops on change unless the test says otherwise.
struct PopFixture : testing::PresenterFixture {
  PopFixture() {
    top = addWindow("Top", {300, 700});
    lower = addWindow("Lower", {300, 500});
    pinnedMember = addWindow("Pinned", {600, 700});
    hiddenMember = addWindow("Hidden", {900, 700});
    free = addWindow("Free", {100, 300});
    presenter.popsOnChange = [this] { return popsOnChange; };
    update({side, board, away},
           {{top, side.id}, {lower, side.id}, {pinnedMember, board.id}, {hiddenMember, away.id}});
    forgetCalls();
  }
  bool pulsing() { return handle(side)->handle()->ring()->hasAnimations(); }
  std::string presentedAt(Point p) { return "present(" + testing::FakeDeckPinWindow::text(p) + ")"; }

  PinDeck side = testing::deck("Side", dockedAt(DockEdge::right));
  PinDeck board = testing::deck("Board", DeckMode::pinned());
  PinDeck away = testing::deck("Away", DeckMode::hidden());
  PinID top{Uuid()}, lower{Uuid()}, pinnedMember{Uuid()}, hiddenMember{Uuid()}, free{Uuid()};
  bool popsOnChange = true;
};

TEST(DeckPop, ActivityOfACollapsedMemberPulsesAndShowsItAtItsOpenPlaceForFourSeconds) {
  PopFixture f;
  f.presenter.noteActivity(f.lower);
  EXPECT_TRUE(f.pulsing());
  const auto popped = f.presenter.poppedTopLefts();
  ASSERT_EQ(popped.size(), 1u);
  const Point at = popped.at(f.lower);
  EXPECT_EQ(f.calls(f.lower), (Calls{f.presentedAt(at), "slideIn(right)"}));
  EXPECT_EQ(f.calls(f.top), Calls{});

  f.test.advance(4s - 1ms);
  EXPECT_EQ(f.calls(f.lower), Calls{});
  f.test.advance(1ms);
  EXPECT_EQ(f.calls(f.lower), Calls{"slideOut(right)"});
  EXPECT_TRUE(f.presenter.poppedTopLefts().empty());

  // The place is the member's place in the open deck.
  f.presenter.expand(f.side.id);
  EXPECT_EQ(f.presenter.expanded()->topLefts.at(f.lower), at);
}

TEST(DeckPop, ActivityElsewhereOrWithPopsOffShowsNothing) {
  const struct {
    const char* name;
    std::function<void(PopFixture&)> setUp;
    std::function<PinID(PopFixture&)> pin;
    bool pulses;
  } cases[] = {
      {"pops off: the pulse only", [](PopFixture& f) { f.popsOnChange = false; }, [](PopFixture& f) { return f.top; },
       true},
      {"a member of the open deck", [](PopFixture& f) { f.presenter.expand(f.side.id); },
       [](PopFixture& f) { return f.top; }, false},
      {"a pinned deck's member", [](PopFixture&) {}, [](PopFixture& f) { return f.pinnedMember; }, false},
      {"a hidden deck's member", [](PopFixture&) {}, [](PopFixture& f) { return f.hiddenMember; }, false},
      {"a pin in no deck", [](PopFixture&) {}, [](PopFixture& f) { return f.free; }, false},
      {"all pins hidden", [](PopFixture& f) { f.presenter.setAllHidden(true); }, [](PopFixture& f) { return f.top; },
       false},
  };
  for (const auto& c : cases) {
    PopFixture f;
    c.setUp(f);
    const bool hasHandle = f.handle(f.side) != nullptr;
    f.forgetCalls();
    f.presenter.noteActivity(c.pin(f));
    EXPECT_TRUE(f.noCalls()) << c.name;
    EXPECT_TRUE(f.presenter.poppedTopLefts().empty()) << c.name;
    if (hasHandle) {
      EXPECT_EQ(f.pulsing(), c.pulses) << c.name;
    }
  }
}

TEST(DeckPop, APopLastsFourSecondsFromItsLastActivityAndWhileThePointerOrTheUserIsOnIt) {
  {
    PopFixture f;
    f.presenter.noteActivity(f.top);
    f.test.advance(3s);
    f.presenter.noteActivity(f.top);
    f.forgetCalls();
    f.test.advance(4s - 1ms);
    EXPECT_EQ(f.calls(f.top), Calls{}) << "ended at the first activity's 4 s";
    f.test.advance(1ms);
    EXPECT_EQ(f.calls(f.top), Calls{"slideOut(right)"});
  }
  const struct {
    const char* name;
    bool pointerOn;
    bool interacting;
  } cases[] = {{"the pointer rests on it", true, false}, {"the user is moving it", false, true}};
  for (const auto& c : cases) {
    PopFixture f;
    f.presenter.noteActivity(f.top);
    f.forgetCalls();
    if (c.pointerOn) f.test.pointer().setLocation({f.window(f.top).frame().midX(), f.window(f.top).frame().midY()});
    f.window(f.top).interacting = c.interacting;
    f.test.advance(5s + 500ms);
    EXPECT_EQ(f.calls(f.top), Calls{}) << c.name;
    f.test.pointer().setLocation({10, 10});
    f.window(f.top).interacting = false;
    f.test.advance(499ms);
    EXPECT_EQ(f.calls(f.top), Calls{}) << c.name << ": not at the 1 s check";
    f.test.advance(1ms);
    EXPECT_EQ(f.calls(f.top), Calls{"slideOut(right)"}) << c.name;
  }
}

enum class Revealed { pops, popsAtStoredOrigin, comesForward, nothing };

TEST(DeckReveal, RevealingPopsCollapsedAndHiddenMembersAndBringsOtherWindowsForward) {
  using enum Revealed;
  const struct {
    const char* name;
    std::function<void(PopFixture&)> setUp;
    std::function<PinID(PopFixture&)> pin;
    Revealed outcome;
  } cases[] = {
      {"a collapsed docked member pops", [](PopFixture&) {}, [](PopFixture& f) { return f.lower; }, pops},
      {"a hidden deck's member shows at its own place", [](PopFixture&) {},
       [](PopFixture& f) { return f.hiddenMember; }, popsAtStoredOrigin},
      {"the open deck's member", [](PopFixture& f) { f.presenter.expand(f.side.id); },
       [](PopFixture& f) { return f.lower; }, comesForward},
      {"a pinned deck's member", [](PopFixture&) {}, [](PopFixture& f) { return f.pinnedMember; }, comesForward},
      {"a pin in no deck", [](PopFixture&) {}, [](PopFixture& f) { return f.free; }, comesForward},
      {"all pins hidden", [](PopFixture& f) { f.presenter.setAllHidden(true); },
       [](PopFixture& f) { return f.free; }, nothing},
  };
  for (const auto& c : cases) {
    PopFixture f;
    c.setUp(f);
    const PinID pin = c.pin(f);
    f.forgetCalls();
    f.presenter.reveal(pin);
    const auto popped = f.presenter.poppedTopLefts();
    switch (c.outcome) {
      case pops:
        ASSERT_EQ(popped.size(), 1u) << c.name;
        EXPECT_EQ(f.calls(pin), (Calls{f.presentedAt(popped.at(pin)), "slideIn(right)"})) << c.name;
        break;
      case popsAtStoredOrigin:
        EXPECT_EQ(popped, (std::map<PinID, Point>{{pin, {900, 700}}})) << c.name;
        EXPECT_EQ(f.calls(pin), (Calls{f.presentedAt({900, 700}), "setVisible(true)"})) << c.name;
        break;
      case comesForward:
        EXPECT_TRUE(popped.empty()) << c.name;
        EXPECT_EQ(f.calls(pin), Calls{"bringToFront()"}) << c.name;
        break;
      case nothing:
        EXPECT_TRUE(popped.empty()) << c.name;
        break;
    }
    EXPECT_TRUE(f.noCalls()) << c.name;
    if (popped.empty()) continue;
    f.test.advance(4s);
    EXPECT_TRUE(f.presenter.poppedTopLefts().empty()) << c.name;
    EXPECT_FALSE(f.window(pin).userVisible) << c.name;
  }
}

TEST(DeckKeepHere, TheOpenDeckKeepsItsShownPlacesAndAClosedOneOnlyBecomesPinned) {
  {
    PopFixture f;
    f.presenter.expand(f.side.id);
    const auto shown = f.presenter.expanded()->topLefts;
    f.handle(f.side)->handle()->onPinHere();
    ASSERT_EQ(f.moves.size(), 1u);
    EXPECT_EQ(f.moves.front(), shown);
    EXPECT_FALSE(f.presenter.expanded());
    EXPECT_FALSE(f.presenter.isLeaveCheckRunning());
    ASSERT_EQ(f.modes.size(), 1u);
    EXPECT_EQ(f.modes.back().first, f.side.id);
    EXPECT_EQ(f.modes.back().second, DeckMode::pinned());
  }
  {
    PopFixture f;
    f.presenter.pinHere(f.side.id);
    EXPECT_TRUE(f.moves.empty());
    ASSERT_EQ(f.modes.size(), 1u);
    EXPECT_EQ(f.modes.back().second, DeckMode::pinned());
  }
}

TEST(DeckShownPlaces, OnlyTheOpenDecksMembersAndPoppedPinsHaveAShownPlace) {
  PopFixture f;
  const auto other = testing::deck("Other", dockedAt(DockEdge::left));
  const auto far = f.addWindow("Far", {700, 400});
  f.update({f.side, f.board, f.away, other}, {{f.top, f.side.id},
                                               {f.lower, f.side.id},
                                               {f.pinnedMember, f.board.id},
                                               {f.hiddenMember, f.away.id},
                                               {far, other.id}});
  f.presenter.reveal(far);
  f.presenter.expand(f.side.id);
  const auto& open = f.presenter.expanded()->topLefts;
  const std::map<PinID, Point> expected{{f.top, open.at(f.top)}, {f.lower, open.at(f.lower)},
                                        {far, f.presenter.poppedTopLefts().at(far)}};
  EXPECT_EQ(f.presenter.shownTopLefts({f.top, f.lower, far, f.pinnedMember, f.hiddenMember, f.free}), expected);
}

}  // namespace
}  // namespace zelvora
