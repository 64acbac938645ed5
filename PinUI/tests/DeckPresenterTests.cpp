#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "PinUI/DeckGeometry.hpp"
#include "PinUI/DeckPresenter.hpp"
#include "PinUI/tests/DeckPresenterFixture.hpp"
#include "PinUI/tests/PinSpecFixtures.hpp"

namespace zelvora {
namespace {

using namespace std::chrono_literals;
using testing::Calls;
using testing::dockedAt;
using testing::FakeDeckPinWindow;
using testing::PresenterFixture;

TEST(DeckPresenter, ASecondRefreshCallsNoWindowAndAnUnknownDeckCountsAsNone) {
  PresenterFixture f;
  const auto docked = testing::deck("Side", dockedAt(DockEdge::right));
  const auto pinned = testing::deck("Board");
  const auto free = f.addWindow("Free", {100, 700});
  const auto member = f.addWindow("Member", {300, 700});
  const auto floating = f.addWindow("Floating", {500, 700});
  const auto stray = f.addWindow("Stray", {700, 700});
  f.update({docked, pinned},
           {{member, docked.id}, {floating, pinned.id}, {stray, PinDeckID(Uuid::random())}});

  EXPECT_EQ(f.calls(free), Calls{"setVisible(true)"});
  EXPECT_EQ(f.calls(member), Calls{});
  EXPECT_EQ(f.calls(floating), Calls{"setVisible(true)"});
  EXPECT_EQ(f.calls(stray), Calls{"setVisible(true)"});
  EXPECT_NE(f.handle(docked), nullptr);

  f.presenter.refresh();
  EXPECT_TRUE(f.noCalls());
}

TEST(DeckPresenter, WithNoWindowsNothingIsPlacedNoHandleStaysAndOnlyAChangedReportIsSent) {
  PresenterFixture f;
  const auto docked = testing::deck("Side", dockedAt(DockEdge::right));
  const auto away = testing::deck("Away", DeckMode::hidden());
  const auto member = f.addWindow("Member", {300, 700});
  const auto hidden = f.addWindow("Hidden", {600, 700});
  f.update({docked, away}, {{member, docked.id}, {hidden, away.id}});
  ASSERT_EQ(f.reports, std::vector<std::set<PinID>>{{hidden}});
  ASSERT_NE(f.handle(docked), nullptr);
  const auto panel = f.handle(docked)->panel();

  f.entries.clear();
  f.presenter.refresh();
  EXPECT_TRUE(f.presenter.handles().empty());
  EXPECT_FALSE(panel->isVisible());
  ASSERT_EQ(f.reports.size(), 2u);
  EXPECT_TRUE(f.reports.back().empty());
  f.presenter.refresh();
  EXPECT_EQ(f.reports.size(), 2u);
}

TEST(DeckPresenter, AllHiddenHidesEveryWindowAtOnceAndShowingAgainKeepsCollapsedMembersHidden) {
  PresenterFixture f;
  const auto docked = testing::deck("Side", dockedAt(DockEdge::right));
  const auto pinned = testing::deck("Board");
  const auto free = f.addWindow("Free", {100, 700});
  const auto open = f.addWindow("Open", {300, 700});
  const auto collapsed = f.addWindow("Collapsed", {500, 700});
  const auto floating = f.addWindow("Floating", {700, 700});
  const auto other = testing::deck("Other", dockedAt(DockEdge::left));
  f.update({docked, pinned, other}, {{open, docked.id}, {floating, pinned.id}, {collapsed, other.id}});
  f.presenter.expand(docked.id);
  ASSERT_TRUE(f.presenter.expanded());
  f.forgetCalls();

  f.presenter.setAllHidden(true);
  EXPECT_FALSE(f.presenter.expanded());
  EXPECT_EQ(f.calls(free), Calls{"setVisible(false)"});
  EXPECT_EQ(f.calls(open), (Calls{"setVisible(false)", "present()"}));
  EXPECT_EQ(f.calls(collapsed), Calls{});
  EXPECT_EQ(f.calls(floating), Calls{"setVisible(false)"});
  EXPECT_TRUE(f.presenter.handles().empty());
  ASSERT_FALSE(f.reports.empty());
  EXPECT_EQ(f.reports.back(), (std::set<PinID>{free, open, collapsed, floating}));

  const auto reportsBefore = f.reports.size();
  f.presenter.setAllHidden(true);
  EXPECT_TRUE(f.noCalls());
  EXPECT_EQ(f.reports.size(), reportsBefore);

  f.presenter.setAllHidden(false);
  EXPECT_EQ(f.calls(free), Calls{"setVisible(true)"});
  EXPECT_EQ(f.calls(floating), Calls{"setVisible(true)"});
  EXPECT_EQ(f.calls(open), Calls{});
  EXPECT_EQ(f.calls(collapsed), Calls{});
  EXPECT_EQ(f.presenter.handles().size(), 2u);
}

TEST(DeckPresenter, ACollapsingDockedDeckSlidesOnScreenMembersOutAndOnlyMarksTheOthers) {
  PresenterFixture f;
  const auto docked = testing::deck("Side", dockedAt(DockEdge::right));
  const auto top = f.addWindow("Top", {300, 700});
  const auto lower = f.addWindow("Lower", {300, 500});
  f.update({docked}, {{top, docked.id}, {lower, docked.id}});
  f.presenter.expand(docked.id);
  const auto& topLefts = f.presenter.expanded()->topLefts;
  const Point topAt = topLefts.at(top);
  EXPECT_EQ(f.calls(top), (Calls{"present(" + FakeDeckPinWindow::text(topAt) + ")", "slideIn(right)"}));
  EXPECT_EQ(f.calls(lower).back(), "slideIn(right)");
  // The column hangs below the handle at the right edge, in the members' own arrangement.
  const Rect handle = f.presenter.restingHandleFrames().at(docked.id);
  EXPECT_EQ(topAt.x + 200, 1440 - DeckGeometry::gap);
  EXPECT_LT(topAt.y, handle.minY());
  EXPECT_EQ(topAt.y - topLefts.at(lower).y, 200);

  f.window(lower).onScreen = false;
  f.presenter.collapse();
  EXPECT_EQ(f.calls(top), Calls{"slideOut(right)"});
  EXPECT_EQ(f.calls(lower), (Calls{"setVisible(false)", "present()"}));
  f.window(top).endSlideOut();
  f.presenter.refresh();
  EXPECT_TRUE(f.noCalls());
}

TEST(DeckPresenter, ADeckTurnedPinnedWhileExpandedShowsEveryMemberAtItsOwnOriginAtOnce) {
  PresenterFixture f;
  auto deck = testing::deck("Side", dockedAt(DockEdge::right));
  const auto top = f.addWindow("Top", {300, 700});
  const auto lower = f.addWindow("Lower", {300, 500});
  f.update({deck}, {{top, deck.id}, {lower, deck.id}});
  f.presenter.expand(deck.id);
  f.forgetCalls();

  deck.mode = DeckMode::pinned();
  f.update({deck}, {{top, deck.id}, {lower, deck.id}});
  EXPECT_FALSE(f.presenter.expanded());
  EXPECT_EQ(f.calls(top), Calls{"present()"});
  EXPECT_EQ(f.calls(lower), Calls{"present()"});
  EXPECT_TRUE(f.presenter.handles().empty());
}

TEST(DeckPresenter, AScreenChangeWhileExpandedOpensTheSameDeckForTheNewScreens) {
  PresenterFixture f;
  const auto deck = testing::deck("Side", dockedAt(DockEdge::right));
  const auto member = f.addWindow("Member", {300, 700});
  f.update({deck}, {{member, deck.id}});
  f.presenter.expand(deck.id);
  const double before = f.presenter.expanded()->topLefts.at(member).x;

  f.test.ui().screens().setScreens(ui::testing::twoScreens());
  ASSERT_TRUE(f.presenter.expanded());
  EXPECT_EQ(f.presenter.expanded()->deck, deck.id);
  const Point after = f.presenter.expanded()->topLefts.at(member);
  EXPECT_GT(after.x, before + 1440 - 1);
  EXPECT_EQ(f.window(member).presented, after);
  EXPECT_EQ(f.presenter.restingHandleFrames().at(deck.id).maxX(), 1440 + 1920);
}

TEST(DeckPresenter, HiddenFromScreenshotsCoversExistingAndNewHandlesAndTheGrip) {
  PresenterFixture f;
  const auto first = testing::deck("First", dockedAt(DockEdge::right));
  const auto second = testing::deck("Second", dockedAt(DockEdge::left));
  const auto a = f.addWindow("A", {300, 700});
  const auto b = f.addWindow("B", {600, 700});
  f.update({first}, {{a, first.id}});
  EXPECT_EQ(f.handle(first)->panel()->sharingType(), ui::SharingType::readOnly);

  f.presenter.setHiddenFromScreenshots(true);
  f.update({first, second}, {{a, first.id}, {b, second.id}});
  EXPECT_EQ(f.handle(first)->panel()->sharingType(), ui::SharingType::none);
  EXPECT_EQ(f.handle(second)->panel()->sharingType(), ui::SharingType::none);
  EXPECT_EQ(f.presenter.grip().panel()->sharingType(), ui::SharingType::none);

  f.presenter.setHiddenFromScreenshots(false);
  EXPECT_EQ(f.handle(second)->panel()->sharingType(), ui::SharingType::readOnly);
  EXPECT_EQ(f.presenter.grip().panel()->sharingType(), ui::SharingType::readOnly);
}

// --- The hidden-pin report on the manual clock ---

struct HiddenReportFixture : PresenterFixture {
  HiddenReportFixture() {
    member = addWindow("Member", {300, 700});
    update({deck}, {{member, deck.id}});
    presenter.expand(deck.id);
    presenter.collapse();  // t = 0
  }
  bool reported() const { return !reports.empty() && reports.back() == std::set<PinID>{member}; }

  PinDeck deck = testing::deck("Side", dockedAt(DockEdge::right));
  PinID member{Uuid()};
};

TEST(DeckPresenterHiddenReport, ACollapsedMemberIsReportedAtTheFirstRefreshAfterTheGraceOrByTheRecheck) {
  {
    HiddenReportFixture f;
    f.test.advance(59s);
    f.presenter.refresh();  // reschedules the re-check; still in grace
    f.test.advance(999ms);
    f.presenter.refresh();
    EXPECT_TRUE(f.reports.empty());
    f.test.advance(1ms);
    f.presenter.refresh();
    EXPECT_TRUE(f.reported());
  }
  {
    HiddenReportFixture f;
    f.test.advance(60s + 49ms);
    EXPECT_TRUE(f.reports.empty());
    f.test.advance(1ms);
    EXPECT_TRUE(f.reported());
    ASSERT_EQ(f.reports.size(), 1u);
    f.presenter.refresh();
    EXPECT_EQ(f.reports.size(), 1u);  // an equal report is not sent again
  }
}

TEST(DeckPresenterHiddenReport, ExpandingInTheGraceReportsNothingAndANewCollapseStartsItAgain) {
  HiddenReportFixture f;
  f.test.advance(40s);
  const Rect handle = f.handle(f.deck)->panel()->frame();
  f.test.pointer().setLocation({handle.midX(), handle.midY()});  // keeps the deck open
  f.presenter.expand(f.deck.id);
  f.test.advance(30s);
  EXPECT_TRUE(f.reports.empty());
  f.presenter.collapse();  // t = 70 s
  f.test.advance(60s);
  EXPECT_TRUE(f.reports.empty());
  f.test.advance(50ms);
  EXPECT_TRUE(f.reported());
}

TEST(DeckPresenterHiddenReport, HiddenDecksAndAllHiddenAreReportedAtOnce) {
  HiddenReportFixture f;
  auto hiddenDeck = testing::deck("Away", DeckMode::hidden());
  const auto away = f.addWindow("Away", {600, 700});
  f.update({f.deck, hiddenDeck}, {{f.member, f.deck.id}, {away, hiddenDeck.id}});
  ASSERT_EQ(f.reports.size(), 1u);
  EXPECT_EQ(f.reports.back(), std::set<PinID>{away});

  f.presenter.setAllHidden(true);
  EXPECT_EQ(f.reports.back(), (std::set<PinID>{f.member, away}));
  EXPECT_TRUE(f.presenter.handles().empty());
}

// --- Handles ---

TEST(DeckPresenterHandles, ADockedDeckGetsItsHandleWithItsFirstMemberWindow) {
  PresenterFixture f;
  const auto deck = testing::deck("Side", dockedAt(DockEdge::right));
  const PinID member(Uuid::random());
  f.update({deck}, {{member, deck.id}});
  EXPECT_EQ(f.handle(deck), nullptr);

  auto window = std::make_shared<FakeDeckPinWindow>(Point{300, 700}, Size{200, 150});
  f.entries.push_back({member, window});
  f.presenter.refresh();
  ASSERT_NE(f.handle(deck), nullptr);
  EXPECT_TRUE(f.handle(deck)->panel()->isVisible());
  EXPECT_EQ(f.handle(deck)->panel()->frame().maxX(), 1440);
}

TEST(DeckPresenterHandles, AnOverlappedHandleSitsBelowTheUpperOneUntilItMovesAway) {
  PresenterFixture f;
  auto upper = testing::deck("Upper", dockedAt(DockEdge::right, 0.4));
  const auto lower = testing::deck("Lower", dockedAt(DockEdge::right, 0.41));
  const auto a = f.addWindow("A", {300, 700});
  const auto b = f.addWindow("B", {600, 700});
  const std::map<PinID, PinDeckID> membership{{a, upper.id}, {b, lower.id}};
  f.update({upper, lower}, membership);
  const Rect upperFrame = f.handle(upper)->panel()->frame();
  const Rect lowerFrame = f.handle(lower)->panel()->frame();
  EXPECT_EQ(lowerFrame.maxY(), upperFrame.minY() - DeckGeometry::handleSpacing);

  upper.mode = dockedAt(DockEdge::right, 0.1);
  f.update({upper, lower}, membership);
  const auto resting = DeckGeometry::handleFrame(lowerFrame.size, DockPlacement(DockEdge::right, 0.41),
                                                 {ui::testing::standardScreen().visibleFrame});
  f.test.advance(1s);  // lets the move's animation end
  EXPECT_EQ(f.handle(lower)->panel()->frame(), resting);
}

TEST(DeckPresenterHandles, LayoutsLeaveADraggedHandleAndAnimateOnlyRealMovesWithMotionOn) {
  PresenterFixture f;
  auto deck = testing::deck("Side", dockedAt(DockEdge::right, 0.4));
  const auto member = f.addWindow("A", {300, 700});
  f.update({deck}, {{member, deck.id}});
  auto& handle = *f.handle(deck);
  const Rect start = handle.panel()->frame();

  handle.isDraggingAlongEdge = true;
  deck.mode = dockedAt(DockEdge::right, 0.2);
  f.update({deck}, {{member, deck.id}});
  EXPECT_EQ(handle.panel()->frame(), start);
  handle.isDraggingAlongEdge = false;

  // 0.4 of an 875 pt column is 350 pt down; each case moves the handle's top to another ratio.
  const struct {
    const char* name;
    double ratio;
    bool reduceMotion;
    bool animates;
  } cases[] = {
      {"a long move animates", 0.2, false, true},
      {"less than half a point does not", 0.2 + 0.4 / 875, false, false},
      {"Reduce Motion jumps", 0.4, true, false},
  };
  for (const auto& c : cases) {
    f.test.advance(1s);
    f.test.appearance().setReduceMotion(c.reduceMotion);
    deck.mode = dockedAt(DockEdge::right, c.ratio);
    f.update({deck}, {{member, deck.id}});
    EXPECT_EQ(handle.panel()->isAnimating(), c.animates) << c.name;
  }
}

TEST(DeckPresenterHandles, TheHandleShowsTheTopmostMemberAndEqualTopsKeepThePinOrder) {
  const struct {
    const char* name;
    double secondTop;
    bool reversed;
    const char* title;
  } cases[] = {
      {"the higher stored top wins", 720, false, "Second"},
      {"equal tops: the first window listed", 700, false, "First"},
      {"equal tops, listed the other way", 700, true, "Second"},
  };
  for (const auto& c : cases) {
    PresenterFixture f;
    const auto deck = testing::deck(std::nullopt, dockedAt(DockEdge::right));
    const auto first = f.addWindow("First", {300, 700});
    const auto second = f.addWindow("Second", {600, c.secondTop});
    if (c.reversed) std::swap(f.entries[0], f.entries[1]);
    f.update({deck}, {{first, deck.id}, {second, deck.id}});
    ASSERT_NE(f.handle(deck), nullptr) << c.name;
    const auto& content = f.handle(deck)->handle()->content();
    EXPECT_EQ(content.title, c.title) << c.name;
    EXPECT_EQ(content.count, std::nullopt) << c.name;
    EXPECT_EQ(content.leading, DeckHandleView::Leading(DeckHandleView::AppIconLeading{std::string("com.example.") + c.title}))
        << c.name;
  }
}

TEST(DeckPresenterHandles, ALanguageChangeRewordsTheHandlesAndMovesNothing) {
  std::string language = "en";
  PresenterFixture f;
  L10n l10n{std::filesystem::path(ZELVORA_SOURCE_BUNDLE_DIR),
            [&] { return LanguageInputs{std::nullopt, std::vector<std::string>{language}, {}}; },
            [](std::string_view) {}};
  DeckPresenter presenter(f.test.ui(), l10n, f.icons);
  presenter.windows = [&f] { return f.entries; };
  const auto deck = testing::deck("Side", dockedAt(DockEdge::right));
  const auto member = f.addWindow("A", {300, 700});
  presenter.update({deck}, {{member, deck.id}});
  presenter.expand(deck.id);
  auto& handle = *presenter.handles().at(deck.id);
  const auto englishTip = handle.handle()->keepHereButton()->toolTip();
  const Rect frame = handle.panel()->frame();
  f.forgetCalls();

  language = "zh-Hans";
  l10n.reload();
  EXPECT_NE(handle.handle()->keepHereButton()->toolTip(), englishTip);
  EXPECT_EQ(handle.panel()->frame(), frame);
  EXPECT_TRUE(f.noCalls());
}

}  // namespace
}  // namespace zelvora
